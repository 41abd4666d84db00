/*
 * Declares the tip record and the manager that picks the current tip and keeps the dismissed ids
 * in the user defaults. currentTip stays empty until showNextTip finds a tip. Stored ids that
 * match no built-in tip are still kept and written back.
 */
#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <optional>

class UserDefaults;

struct FeatureTip
{
    // Compared against the dismissed set and stored in it, so two tips with the same id would be
    // dismissed together.
    QString id;
    QString title;
    QString description;
    QString icon;
    std::optional<QString> shortcut; // display text only

    static QList<FeatureTip> builtInTips();
};

// The four feature tips and which of them the user closed ("dismissedTips").
class TipsManager : public QObject
{
    Q_OBJECT
public:
    explicit TipsManager(UserDefaults &defaults, QObject *parent = nullptr);

    const std::optional<FeatureTip> &currentTip() const { return m_currentTip; }
    const QSet<QString> &dismissedTips() const { return m_dismissedTips; }
    const QList<FeatureTip> &tips() const { return m_tips; }

    void showNextTip();
    void dismissCurrentTip();
    void resetTips();

signals:
    void currentTipChanged();
    void dismissedTipsChanged();

private:
    void storeDismissed();

    UserDefaults &m_defaults;
    std::optional<FeatureTip> m_currentTip;
    QSet<QString> m_dismissedTips;
    QList<FeatureTip> m_tips;
};
