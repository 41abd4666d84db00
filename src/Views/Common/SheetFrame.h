#pragma once

#include <QDialog>

#include <functional>
#include <optional>

class AccentButton;
class QFormLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The frame of every sheet: a window-modal dialog (open it with open(); it deletes itself
// when closed) with a heading and a secondary line, the sheet's own rows, and "取消" beside
// the primary button. It opens with the focus on its first row; Tab goes through the rows,
// then "取消" and the primary button. Return in a field presses the primary button, Escape
// cancels (SheetKeys). The primary button runs the sheet's operation and closes the sheet when
// it ends; the result is reported by whoever ran it, not by the sheet. Only a refusal handed
// to refusalReport() keeps the sheet open: it shows under its field, with what was typed.
class SheetFrame : public QDialog
{
    Q_OBJECT

public:
    explicit SheetFrame(int width, QWidget *parent = nullptr);

    QPushButton *primaryButton() const;
    QPushButton *cancelButton() const { return m_cancel; }
    QLabel *headingLabel() const { return m_heading; }
    QLabel *detailLabel() const { return m_detail; }
    // True between the primary press and the end of its operation.
    bool isRunning() const { return m_running; }
    // Why the last operation was refused or failed, under its field; hidden until then.
    QLabel *refusalLabel() const { return m_refusal; }
    bool isRefusalShown() const;

public slots:
    // Asks primaryAllowed() again; connect whatever may change it.
    void updatePrimary();

protected:
    // The secondary line takes at most `detailLines` lines; an empty one is left out.
    void setHeading(const QString &heading, const QString &detail, int detailLines = 1);
    void setPrimaryText(const QString &text);
    // Rows go between the heading and the button row.
    QVBoxLayout *contentLayout() const { return m_content; }
    // A form of labelled rows (labels right-aligned), added to the content.
    QFormLayout *addForm();

    virtual bool primaryAllowed() const = 0;
    // Starts the operation; calling `finished` closes the sheet.
    virtual void runPrimary(std::function<void()> finished) = 0;
    // Instead of `finished`: ends the operation and keeps the sheet open, for a sheet that
    // shows its own failure so what was typed can be corrected.
    void stayOpen();
    // For the operation runPrimary starts: it hands its refusal or failure text here instead of
    // the window's notice. When the operation then ends, the text shows under the refusal
    // field and the sheet stays open; the next press of the primary hides it.
    std::function<void(const QString &text)> refusalReport();
    // The row the refusal shows under (by default after the rows); editing it hides the refusal.
    void setRefusalField(QWidget *field);
    void showRefusal(const QString &text);

private:
    void hideRefusal();

    QLabel *m_heading;
    QLabel *m_detail;
    QVBoxLayout *m_content;
    QPushButton *m_cancel;
    AccentButton *m_primary;
    QLabel *m_refusal;
    QWidget *m_refusalField = nullptr;
    std::optional<QString> m_refused;
    bool m_running = false;
};
