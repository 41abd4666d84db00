#pragma once

#include "Models/Hosting.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

class JsonValueReader;

// A GitHub pull request or a GitLab merge request, in one shape. Raw values are the case names.

enum class ChangeRequestLifecycleState { opened, closed, merged };
QString rawValue(ChangeRequestLifecycleState state);
QString title(ChangeRequestLifecycleState state);
template<> inline QList<ChangeRequestLifecycleState> allCases<ChangeRequestLifecycleState>()
{
    using S = ChangeRequestLifecycleState;
    return {S::opened, S::closed, S::merged};
}

enum class ReviewDecision { pending, approved, changesRequested, reviewRequired, unknown };
QString rawValue(ReviewDecision decision);
QString title(ReviewDecision decision);
template<> inline QList<ReviewDecision> allCases<ReviewDecision>()
{
    using D = ReviewDecision;
    return {D::pending, D::approved, D::changesRequested, D::reviewRequired, D::unknown};
}

enum class Mergeability { mergeable, conflicts, blocked, checking, unknown };
QString rawValue(Mergeability mergeability);
QString title(Mergeability mergeability);
template<> inline QList<Mergeability> allCases<Mergeability>()
{
    using M = Mergeability;
    return {M::mergeable, M::conflicts, M::blocked, M::checking, M::unknown};
}

enum class CheckConclusion { pending, running, success, failure, cancelled, skipped, unknown };
QString rawValue(CheckConclusion conclusion);
template<> inline QList<CheckConclusion> allCases<CheckConclusion>()
{
    using C = CheckConclusion;
    return {C::pending, C::running, C::success, C::failure, C::cancelled, C::skipped, C::unknown};
}

// One CI check of a request. Identity is the name.
struct ChangeRequestCheck
{
    QString name{};
    CheckConclusion conclusion = CheckConclusion::unknown;
    std::optional<QUrl> detailsURL{};

    const QString &id() const { return name; }

    QJsonObject toJson() const;
    static ChangeRequestCheck read(const JsonValueReader &value);

    bool operator==(const ChangeRequestCheck &) const = default;
};
size_t qHash(const ChangeRequestCheck &check, size_t seed = 0);

// Identity is `id` alone: a refreshed copy keeps it while comparing unequal.
struct ChangeRequest
{
    RemoteEntityID id{};
    QString title{};
    // Markdown; none when the host gives none.
    std::optional<QString> body{};
    ChangeRequestLifecycleState lifecycleState = ChangeRequestLifecycleState::opened;
    ReviewDecision reviewDecision = ReviewDecision::unknown;
    Mergeability mergeability = Mergeability::unknown;
    bool isDraft = false;
    QString sourceBranch{};
    QString targetBranch{};
    std::optional<PlatformUser> author{};
    QList<PlatformUser> assignees{};
    QList<PlatformUser> reviewers{};
    QList<PlatformLabel> labels{};
    QList<ChangeRequestCheck> checks{};
    // Line and file counts, when the host reports them.
    std::optional<qint64> additions{};
    std::optional<qint64> deletions{};
    std::optional<qint64> changedFiles{};
    QUrl webURL{};
    QDateTime createdAt{};
    QDateTime updatedAt{};
    std::optional<QDateTime> mergedAt{};
    std::optional<QDateTime> closedAt{};

    QJsonObject toJson() const;
    static ChangeRequest read(const JsonValueReader &value);

    bool operator==(const ChangeRequest &) const = default;
};
size_t qHash(const ChangeRequest &request, size_t seed = 0);

// What a list request asks for.
struct ChangeRequestQuery
{
    // None lists every state.
    std::optional<ChangeRequestLifecycleState> lifecycleState{};
    std::optional<QString> author{};
    // "@me" stands for the signed-in user.
    std::optional<QString> reviewer{};
    std::optional<QString> searchText{};
    int limit = 100;

    bool operator==(const ChangeRequestQuery &) const = default;
};

// What the creation sheet hands to the provider.
struct CreateChangeRequestInput
{
    QString title{};
    std::optional<QString> body{};
    QString sourceBranch{};
    QString targetBranch{};
    // User names, in order.
    QList<QString> reviewers{};
    bool isDraft = false;
};
