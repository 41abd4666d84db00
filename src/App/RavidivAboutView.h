#pragma once

#include <QWidget>

#include <functional>

class QLabel;

// The content of the About window: logo, name, version, description, home-page link and
// the copyright footer (its year read from the clock each time the window is shown).
class RavidivAboutView : public QWidget
{
    Q_OBJECT
public:
    explicit RavidivAboutView(QWidget *parent = nullptr);

    QLabel *versionLabel() const { return m_version; }
    QLabel *copyrightLabel() const { return m_copyright; }

    void setURLOpener(std::function<void(const QUrl &)> opener) { m_openURL = std::move(opener); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refreshFooter();

    QLabel *m_version;
    QLabel *m_copyright;
    std::function<void(const QUrl &)> m_openURL;
};
