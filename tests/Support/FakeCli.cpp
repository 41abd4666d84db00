/*
 * Builds a fake command-line executable inside its own temporary folder. The constructor creates
 * bin and data subfolders, lays down the default fallback, then writes the bash script into bin
 * with the data folder's path filled in and marks it executable. Rules and the fallback are
 * folders of small files (argv, prefix, stdout, stderr, exit, delay, steps, taken) that the script
 * reads on every run. Each run is recorded as a numbered folder under data/calls, which
 * invocations() parses back. Files that make a rule usable are written last, so a script running
 * at the same moment never acts on a half-written rule.
 */
#include "Support/FakeCli.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

namespace {

// Throws when the file cannot be opened or is written short, so a rule that was not fully laid
// down fails the test's setup instead of leaving the script a partial reply.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        throw std::runtime_error("FakeCli: cannot write " + path.toStdString());
}

// A file that cannot be opened reads as empty bytes, so invocations() yields empty fields rather
// than throwing.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each argument is followed by a NUL, the same layout the script writes with printf '%s\0' and
// reads with mapfile -d ''. For example {"pr","list"} gives "pr\0list\0" (8 bytes), and an empty
// list gives no bytes.
QByteArray nulTerminated(const QStringList &arguments)
{
    QByteArray out;
    for (const QString &a : arguments) {
        out += a.toUtf8();
        out += '\0';
    }
    return out;
}

// Wraps the text in single quotes for bash and turns each embedded quote into '\'' (close, escaped
// quote, reopen). For example a'b becomes 'a'\''b'.
QString shellQuote(const QString &text)
{
    QString quoted = text;
    quoted.replace(QLatin1String("'"), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// Absolute tool paths: a test may hand the fake a PATH that holds nothing else.
// The argv file is moved into place last, so a record with "argv" is complete.
constexpr const char *kScript = R"SCRIPT(#!/bin/bash
data=@DATA@

# Whole arguments compared with builtins: a call may go through many rules.
matches() {
    local rule=$1 w
    local -a want=()
    shift
    mapfile -d '' want < "$rule/argv"
    if [ -e "$rule/prefix" ]; then
        [ "$#" -ge "${#want[@]}" ] || return 1
    else
        [ "$#" -eq "${#want[@]}" ] || return 1
    fi
    for w in "${want[@]}"; do
        [[ "$1" == "$w" ]] || return 1
        shift
    done
}

# The folder of the reply this call gets; a rule with steps moves on to its next one.
take() {
    if [ -f "$1/steps" ]; then
        taken=$(( $(<"$1/taken") + 1 ))
        echo "$taken" > "$1/taken"
        steps=$(<"$1/steps")
        if [ "$taken" -gt "$steps" ]; then taken=$steps; fi
        reply="$1/step$taken"
    else
        reply=$1
    fi
}

# Start after the calls already recorded, so a long test does not retry every number.
shopt -s nullglob
recorded=("$data"/calls/*)
shopt -u nullglob
n=$(( ${#recorded[@]} + 1 ))
printf -v id %06d "$n"
while ! /usr/bin/mkdir "$data/calls/$id" 2>/dev/null; do
    n=$((n + 1))
    if [ "$n" -gt 999999 ]; then echo "fake: cannot record the call" >&2; exit 70; fi
    printf -v id %06d "$n"
done
call="$data/calls/$id"
pwd -P > "$call/cwd"
/usr/bin/env -0 > "$call/env"
: > "$call/argv.part"
if [ "$#" -gt 0 ]; then printf '%s\0' "$@" > "$call/argv.part"; fi

# The reply is taken before the record is complete: a test that sees the call and stops it
# at once has still used up its step.
reply=""
for rule in "$data"/rules/*/; do
    [ -f "$rule/argv" ] || continue
    matches "$rule" "$@" || continue
    take "$rule"
    break
done
[ -n "$reply" ] || take "$data/fallback"
/usr/bin/mv "$call/argv.part" "$call/argv"

delay=$(<"$reply/delay")
if [ -n "$delay" ]; then /usr/bin/sleep "$delay"; fi
/usr/bin/cat "$reply/stdout"
/usr/bin/cat "$reply/stderr" >&2
exit "$(<"$reply/exit")"
)SCRIPT";

} // namespace

FakeCli::FakeCli(const QString &name)
    : m_name(name)
    , m_dir(std::make_unique<QTemporaryDir>())
{
    if (!m_dir->isValid())
        throw std::runtime_error("FakeCli: no temporary folder");
    QDir root(m_dir->path());
    for (const char *sub : {"bin", "data/rules", "data/calls", "data/fallback"})
        root.mkpath(QString::fromLatin1(sub));
    // The fallback is written before the script exists, so the first run already finds a reply
    // folder for calls that match no rule.
    setFallback(failure(QStringLiteral("fake %1: no rule matches\n").arg(name).toUtf8()));

    QByteArray script(kScript);
    // The data path is quoted, so a temporary folder whose path holds spaces or quotes still
    // reaches the script as one word.
    script.replace("@DATA@", shellQuote(root.filePath(QStringLiteral("data"))).toUtf8());
    writeFile(path(), script);
    // Owner gets read, write and execute, while group and others get read and execute. Without the
    // execute bit the runner could not start the script.
    QFile::setPermissions(path(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                              | QFile::ReadOther | QFile::ExeOther);
}

// The QTemporaryDir owned by m_dir removes the folder, script and records with it by default.
FakeCli::~FakeCli() = default;

QString FakeCli::directory() const
{
    return m_dir->filePath(QStringLiteral("bin"));
}

QString FakeCli::path() const
{
    return directory() + QLatin1Char('/') + m_name;
}

// An empty `rest` gives the bare folder, with no trailing ':'. In PATH an empty entry would stand
// for the current directory.
QString FakeCli::pathVariable(const QString &rest) const
{
    return rest.isEmpty() ? directory() : directory() + QLatin1Char(':') + rest;
}

QString FakeCli::pathVariable() const
{
    return pathVariable(qEnvironmentVariable("PATH"));
}

// Both PATH and HOME point at the bin folder. The predicate accepts a candidate only when it is
// exactly this script's path and is an executable file.
CLIExecutableLocator FakeCli::locator() const
{
    const QString executable = path();
    return CLIExecutableLocator({{QStringLiteral("PATH"), directory()}, {QStringLiteral("HOME"), directory()}},
                                [executable](const QString &candidate) {
                                    return candidate == executable && CLIExecutableLocator::isExecutableFile(candidate);
                                });
}

CLIExecutableLocator FakeCli::emptyLocator()
{
    return CLIExecutableLocator({{QStringLiteral("PATH"), QString()}}, [](const QString &) { return false; });
}

FakeCli &FakeCli::on(const QStringList &arguments, const Reply &reply)
{
    addRule(arguments, reply, false);
    return *this;
}

FakeCli &FakeCli::onPrefix(const QStringList &prefix, const Reply &reply)
{
    addRule(prefix, reply, true);
    return *this;
}

// Until the steps file exists, take() in the script answers from the rule folder itself, so that
// folder holds the last reply. With three replies, calls 1 to 3 get step1 to step3. Call 4 raises
// taken to 4, which is clamped to 3, so it gets step3 again.
FakeCli &FakeCli::onEach(const QStringList &arguments, const QList<Reply> &replies)
{
    if (replies.isEmpty())
        throw std::runtime_error("FakeCli: onEach needs a reply");
    const QString folder = addRule(arguments, replies.constLast(), false);
    for (qsizetype i = 0; i < replies.size(); ++i) {
        const QString step = folder + QStringLiteral("/step%1").arg(i + 1);
        QDir().mkpath(step);
        writeReply(step, replies.at(i));
    }
    // The counter starts at 0 and must exist before steps, because take() reads it as soon as
    // steps is present.
    writeFile(folder + QStringLiteral("/taken"), "0\n");
    // Written last: the script answers in turn once this exists.
    writeFile(folder + QStringLiteral("/steps"), QByteArray::number(replies.size()));
    return *this;
}

void FakeCli::setFallback(const Reply &reply)
{
    writeReply(m_dir->filePath(QStringLiteral("data/fallback")), reply);
}

// The folder name is the rule count padded to six digits (the third rule goes to
// data/rules/000003). The script's glob therefore lists rules in the order they were added, and
// its first match wins.
QString FakeCli::addRule(const QStringList &arguments, const Reply &reply, bool prefix)
{
    const QString folder = m_dir->filePath(QStringLiteral("data/rules/%1").arg(++m_rules, 6, 10, QLatin1Char('0')));
    QDir().mkpath(folder);
    writeReply(folder, reply);
    // The script only tests whether the prefix file exists. The file's content is the byte length
    // of the NUL-terminated prefix.
    if (prefix)
        writeFile(folder + QStringLiteral("/prefix"), QByteArray::number(nulTerminated(arguments).size()));
    // Written last: the script skips a rule folder without its argv.
    writeFile(folder + QStringLiteral("/argv"), nulTerminated(arguments));
    return folder;
}

// All four files are always written. A delay that is not positive becomes an empty file, which the
// script treats as no sleep. Otherwise it gets three decimals, so 0.25 becomes "0.250" for sleep.
void FakeCli::writeReply(const QString &folder, const Reply &reply) const
{
    writeFile(folder + QStringLiteral("/stdout"), reply.standardOutput);
    writeFile(folder + QStringLiteral("/stderr"), reply.standardError);
    writeFile(folder + QStringLiteral("/exit"), QByteArray::number(reply.exitCode));
    writeFile(folder + QStringLiteral("/delay"),
              reply.delaySeconds > 0 ? QByteArray::number(reply.delaySeconds, 'f', 3) : QByteArray());
}

QList<FakeCli::Invocation> FakeCli::invocations() const
{
    QList<Invocation> out;
    QDir calls(m_dir->filePath(QStringLiteral("data/calls")));
    // Call folders are six-digit numbers, so sorting by name lists them in number order.
    const QStringList names = calls.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &n : names) {
        const QString folder = calls.filePath(n);
        if (!QFile::exists(folder + QStringLiteral("/argv")))
            continue; // a call still being recorded
        Invocation inv;
        const QByteArray argv = readFile(folder + QStringLiteral("/argv"));
        // The argv file ends with a NUL, so split() yields one extra empty element, and mid()
        // drops it while keeping empty arguments. For example "pr\0\0" splits into "pr","","" and,
        // with two NULs, keeps "pr","". An empty file yields no arguments.
        for (const QByteArray &a : argv.split('\0').mid(0, argv.count('\0')))
            inv.arguments << QString::fromUtf8(a);
        QByteArray cwd = readFile(folder + QStringLiteral("/cwd"));
        // The working folder is written by pwd -P with a trailing newline.
        if (cwd.endsWith('\n'))
            cwd.chop(1);
        inv.workingDirectory = QString::fromUtf8(cwd);
        // env -0 separates entries with NUL. Each entry is split at its first '=', so values keep
        // any later '='. Entries with no name before '=', including the trailing empty element,
        // are skipped.
        for (const QByteArray &entry : readFile(folder + QStringLiteral("/env")).split('\0')) {
            const qsizetype eq = entry.indexOf('=');
            if (eq > 0)
                inv.environment.insert(QString::fromUtf8(entry.left(eq)), QString::fromUtf8(entry.mid(eq + 1)));
        }
        out << inv;
    }
    return out;
}

void FakeCli::clearInvocations()
{
    QDir calls(m_dir->filePath(QStringLiteral("data/calls")));
    calls.removeRecursively();
    // The calls folder is recreated because the script creates each call folder inside it. The
    // script's numbering then starts again at 000001.
    QDir().mkpath(calls.path());
}

// Both helpers give replies with no delay.
FakeCli::Reply FakeCli::output(const QByteArray &standardOutput, int exitCode)
{
    return {standardOutput, {}, exitCode, 0};
}

FakeCli::Reply FakeCli::failure(const QByteArray &standardError, int exitCode)
{
    return {{}, standardError, exitCode, 0};
}
