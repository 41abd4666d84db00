/*
 * Keeps four built-in tips in a fixed order and restores the dismissed ids when constructed.
 * showNextTip makes the first tip that is not dismissed the current one. dismissCurrentTip records
 * the current tip's id, stores the set, and clears the current tip; nothing shows again until
 * showNextTip is called. Every change to the dismissed set is written back to the defaults at
 * once.
 */
#include "Views/Shell/TipsManager.h"
#include "Utilities/SettingsKeys.h"

#include "Platform/UserDefaults.h"

#include <QStringList>

// The list order is the display order, since showNextTip takes the first tip that is not
// dismissed. Only the id is stored, so renaming an id brings that tip back.
QList<FeatureTip> FeatureTip::builtInTips()
{
    return {
        {QStringLiteral("git-flow"), QStringLiteral("使用 Git Flow"),
         QStringLiteral("点击 + 按钮可以快速创建 feature、hotfix 或 release 分支。"),
         QStringLiteral("arrow.triangle.branch"), QStringLiteral("⌘⇧B")},
        {QStringLiteral("ai-review"), QStringLiteral("AI 代码审查"),
         QStringLiteral("在代码审查中点击 AI 分析按钮，获取智能改进建议。"), QStringLiteral("brain.head.profile"),
         std::nullopt},
        {QStringLiteral("keyboard-shortcuts"), QStringLiteral("快捷键"),
         QStringLiteral("使用快捷键可以大大提高效率，按 ⌘/ 打开搜索。"), QStringLiteral("keyboard"),
         QStringLiteral("⌘,")},
        {QStringLiteral("notifications"), QStringLiteral("通知设置"),
         QStringLiteral("在设置中配置通知偏好，不错过重要的审查请求。"), QStringLiteral("bell"), QStringLiteral("⌘⇧N")},
    };
}

TipsManager::TipsManager(UserDefaults &defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_tips(FeatureTip::builtInTips())
{
    // Only a list made wholly of texts counts; anything else is ignored as a whole.
    const QVariant stored = m_defaults.value(SettingsKeys::dismissedTips);
    // Both list shapes are accepted. For example, a stored ["git-flow", 3] fails the all-text
    // check and leaves the dismissed set empty.
    if (stored.typeId() == QMetaType::QStringList) {
        const QStringList ids = stored.toStringList();
        m_dismissedTips = QSet<QString>(ids.begin(), ids.end());
    } else if (stored.typeId() == QMetaType::QVariantList) {
        const QVariantList items = stored.toList();
        QSet<QString> ids;
        bool allText = true;
        for (const QVariant &item : items) {
            if (item.typeId() != QMetaType::QString) {
                allText = false;
                break;
            }
            ids.insert(item.toString());
        }
        if (allText)
            m_dismissedTips = ids;
    }
}

// With "git-flow" dismissed, the result is "ai-review". With all four dismissed, the current tip
// becomes empty. The signal fires even when the tip did not change.
void TipsManager::showNextTip()
{
    std::optional<FeatureTip> next;
    for (const FeatureTip &tip : std::as_const(m_tips)) {
        if (!m_dismissedTips.contains(tip.id)) {
            next = tip;
            break;
        }
    }
    m_currentTip = next;
    emit currentTipChanged();
}

void TipsManager::dismissCurrentTip()
{
    // Without a current tip, nothing is stored, and only the cleared current tip is announced.
    if (m_currentTip) {
        m_dismissedTips.insert(m_currentTip->id);
        emit dismissedTipsChanged();
        storeDismissed();
    }
    m_currentTip.reset();
    emit currentTipChanged();
}

// The current tip is left as it is; a dismissed tip comes back only on the next showNextTip.
void TipsManager::resetTips()
{
    m_dismissedTips.clear();
    emit dismissedTipsChanged();
    storeDismissed();
}

void TipsManager::storeDismissed()
{
    // A variant list keeps its list type through the INI file even with one element
    // (a string list of one would read back as a single text).
    QVariantList ids;
    // QSet order is unspecified, so the stored order can differ between writes; it is read back
    // into a set, so the order never matters.
    for (const QString &id : std::as_const(m_dismissedTips))
        ids.append(id);
    m_defaults.setValue(SettingsKeys::dismissedTips, ids);
}
