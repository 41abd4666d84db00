/*
 * Translates the hosts' label names and state words into the program's enums. Each public function
 * pairs a fixed static table with one of two helpers. firstMatch serves the label lookups: it
 * walks the labels in their given order and, for each label, the rules in table order, so label
 * order decides before rule order. lookUp serves the single state words and returns a
 * caller-chosen default when no row matches. Every comparison is exact after the case change made
 * here, so each spelling variant needs its own row.
 */
#include "Services/Hosting/HostingMapping.h"

#include <QHash>

namespace HostingMapping {

namespace {

// One row of a label table: the lower-case text a label must equal, and the category it yields.
template<typename Category> struct LabelRule
{
    const char *name;
    Category category;
};

// Rows in the order they are tried; the first label that matches any row wins.
template<typename Record, typename Category, size_t N>
std::optional<Record> firstMatch(const QList<PlatformLabel> &labels, const LabelRule<Category> (&rules)[N])
{
    for (const PlatformLabel &label : labels) {
        // Each label is lowercased once, so "Status:Done" matches the row "status:done"; the
        // lowercased text becomes the record's code, and the host's own spelling is kept beside
        // it.
        const QString code = label.name.toLower();
        for (const LabelRule<Category> &rule : rules) {
            if (code == QLatin1String(rule.name))
                return Record{code, label.name, rule.category};
        }
    }
    return std::nullopt;
}

// Returns the result of the first row whose text equals `word` exactly, else `otherwise`; the
// callers make the case change before calling.
template<typename Result, size_t N>
Result lookUp(const QString &word, const std::pair<const char *, Result> (&table)[N], Result otherwise)
{
    for (const auto &[text, result] : table) {
        if (word == QLatin1String(text))
            return result;
    }
    return otherwise;
}

} // namespace

std::optional<QString> labelColor(const QString &labelName)
{
    // Built once, on first use; a function-local static is initialised thread-safely.
    static const QHash<QString, QString> colors{
        {QStringLiteral("status:triage"), QStringLiteral("6a737d")},
        {QStringLiteral("status:todo"), QStringLiteral("1d76db")},
        {QStringLiteral("status:in-progress"), QStringLiteral("fbca04")},
        {QStringLiteral("status:done"), QStringLiteral("0e8a16")},
        {QStringLiteral("status:cancelled"), QStringLiteral("b60205")},
        {QStringLiteral("priority:p0"), QStringLiteral("b60205")},
        {QStringLiteral("priority:p1"), QStringLiteral("d93f0b")},
        {QStringLiteral("priority:p2"), QStringLiteral("fbca04")},
        {QStringLiteral("priority:p3"), QStringLiteral("0e8a16")},
    };
    // The lookup uses the lowercased name, so "Priority:P0" gets the same colour as "priority:p0".
    const auto found = colors.constFind(labelName.toLower());
    if (found == colors.constEnd())
        return std::nullopt;
    return *found;
}

std::optional<WorkItemWorkflowStatus> workflowStatus(const QList<PlatformLabel> &labels)
{
    using C = WorkItemStatusCategory;
    static constexpr LabelRule<C> rules[] = {
        {"status:triage", C::triage},
        {"status:todo", C::todo},
        {"status:to-do", C::todo},
        {"todo", C::todo},
        {"status:in-progress", C::inProgress},
        {"status:in_progress", C::inProgress},
        {"in progress", C::inProgress},
        {"status:done", C::done},
        {"done", C::done},
        {"status:cancelled", C::cancelled},
        {"status:canceled", C::cancelled},
        {"cancelled", C::cancelled},
        {"canceled", C::cancelled},
    };
    return firstMatch<WorkItemWorkflowStatus>(labels, rules);
}

std::optional<WorkItemPriorityValue> priority(const QList<PlatformLabel> &labels)
{
    using C = WorkItemPriorityCategory;
    static constexpr LabelRule<C> rules[] = {
        {"priority:p0", C::p0}, {"p0", C::p0}, {"priority:p1", C::p1}, {"p1", C::p1},
        {"priority:p2", C::p2}, {"p2", C::p2}, {"priority:p3", C::p3}, {"p3", C::p3},
    };
    return firstMatch<WorkItemPriorityValue>(labels, rules);
}

ChangeRequestLifecycleState changeRequestState(const QString &state)
{
    using S = ChangeRequestLifecycleState;
    static constexpr std::pair<const char *, S> table[] = {{"MERGED", S::merged}, {"CLOSED", S::closed}};
    // After uppercasing, "merged" matches MERGED, while "OPEN" or "opened" match no row and get
    // the default, opened.
    return lookUp(state.toUpper(), table, S::opened);
}

ReviewDecision reviewDecision(const std::optional<QString> &decision)
{
    using D = ReviewDecision;
    // An absent decision is pending; a present but unrecognised word is unknown.
    if (!decision)
        return D::pending;
    static constexpr std::pair<const char *, D> table[] = {
        {"APPROVED", D::approved},
        {"CHANGES_REQUESTED", D::changesRequested},
        {"REVIEW_REQUIRED", D::reviewRequired},
        {"", D::pending},
    };
    return lookUp(decision->toUpper(), table, D::unknown);
}

Mergeability gitHubMergeability(const std::optional<QString> &mergeable, const std::optional<QString> &mergeStateStatus)
{
    using M = Mergeability;
    if (!mergeable)
        return M::unknown;
    // Example: mergeable "mergeable" with mergeStateStatus "blocked" gives blocked, and with
    // "clean" or no status gives mergeable; the other words ignore mergeStateStatus.
    const QString word = mergeable->toUpper();
    if (word == QLatin1String("MERGEABLE"))
        return mergeStateStatus && mergeStateStatus->toUpper() == QLatin1String("BLOCKED") ? M::blocked : M::mergeable;
    // The host's UNKNOWN becomes checking rather than unknown; any word outside the table is
    // unknown.
    static constexpr std::pair<const char *, M> table[] = {{"CONFLICTING", M::conflicts}, {"UNKNOWN", M::checking}};
    return lookUp(word, table, M::unknown);
}

Mergeability gitLabMergeability(const std::optional<QString> &mergeStatus,
                                const std::optional<QString> &detailedMergeStatus)
{
    using M = Mergeability;
    // A present detailed status is the only one looked up, even if it matches no row while the
    // plain status would; the answer is then unknown.
    const std::optional<QString> chosen = detailedMergeStatus ? detailedMergeStatus : mergeStatus;
    if (!chosen)
        return M::unknown;
    static constexpr std::pair<const char *, M> table[] = {
        {"mergeable", M::mergeable},        {"can_be_merged", M::mergeable}, {"conflict", M::conflicts},
        {"cannot_be_merged", M::conflicts}, {"not_open", M::conflicts},      {"checking", M::checking},
        {"unchecked", M::checking},         {"preparing", M::checking},      {"blocked_status", M::blocked},
        {"ci_must_pass", M::blocked},       {"need_rebase", M::blocked},     {"draft_status", M::blocked},
    };
    // The GitLab words are compared after toLower, unlike the uppercase tables of the other
    // functions.
    return lookUp(chosen->toLower(), table, M::unknown);
}

CheckConclusion checkConclusion(const std::optional<QString> &state)
{
    using C = CheckConclusion;
    if (!state)
        return C::unknown;
    static constexpr std::pair<const char *, C> table[] = {
        {"SUCCESS", C::success},         {"PASSED", C::success},      {"FAILURE", C::failure},
        {"FAILED", C::failure},          {"ERROR", C::failure},       {"TIMED_OUT", C::failure},
        {"ACTION_REQUIRED", C::failure}, {"IN_PROGRESS", C::running}, {"RUNNING", C::running},
        {"QUEUED", C::pending},          {"PENDING", C::pending},     {"WAITING", C::pending},
        {"CANCELLED", C::cancelled},     {"CANCELED", C::cancelled},  {"SKIPPED", C::skipped},
        {"NEUTRAL", C::skipped},
    };
    // Several host spellings fold into one conclusion: TIMED_OUT and ACTION_REQUIRED count as
    // failure, and NEUTRAL counts as skipped.
    return lookUp(state->toUpper(), table, C::unknown);
}

} // namespace HostingMapping
