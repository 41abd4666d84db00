/*
 * Tests the sheet and alert kit. SheetFrame's primary button starts an operation, and the sheet
 * stays open while it runs. When the operation ends the sheet closes, unless a refusal was
 * reported. SheetKeys maps Return, keypad Enter and Ctrl+Return onto a dialog's primary button,
 * SheetPlacement centres a dialog over its window, and AlertBox opens window-modal message boxes
 * that hand the chosen button to a callback. ProbeSheet exposes the frame's hooks: the test
 * decides whether the primary is allowed, and it keeps the finish and refusal callbacks so it can
 * end each operation when it chooses. Closed sheets and boxes delete themselves, so they are
 * watched through QPointer and waitUntil.
 */
#include "Views/Common/AlertBox.h"
#include "Views/Common/SheetFrame.h"
#include "Views/Common/SheetKeys.h"
#include "Views/Common/SheetPlacement.h"

#include "Support/AwaitFuture.h"
#include "Support/SheetWindow.h"
#include "Support/MessageBoxButtons.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextLayout>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A sheet whose operation finishes when the test says so.
class ProbeSheet : public SheetFrame
{
public:
    // Heading and primary text are set after the frame is built. updatePrimary then makes the
    // button's enabled state reflect primaryAllowed from the start.
    explicit ProbeSheet(QWidget *parent)
        : SheetFrame(420, parent)
    {
        // The last argument is how many lines the description may take, the same value heading()
        // passes through.
        setHeading("新建", "说明", 1);
        setPrimaryText("创建");
        updatePrimary();
    }
    void heading(const QString &detail, int lines) { setHeading("新建", detail, lines); }
    // Rows go into the frame's content layout in call order, which is the order the focus and
    // tab-chain test expects.
    template<typename Row> Row *addRow()
    {
        auto *row = new Row(this);
        contentLayout()->addWidget(row);
        return row;
    }
    // A labelled row of the sheet's form.
    template<typename Row> Row *addFormRow(const QString &label)
    {
        // The form is created on the first labelled row only, so sheets built with addRow alone
        // get no empty form.
        if (!form)
            form = addForm();
        auto *row = new Row(this);
        form->addRow(label, row);
        return row;
    }
    void refuseUnder(QWidget *field) { setRefusalField(field); }
    // Read through primaryAllowed; a change shows on the button only after updatePrimary is
    // called.
    bool allowed = true;
    int runs = 0;
    // Holds the callback from the latest run; calling it ends that run.
    std::function<void()> finish;
    std::function<void(const QString &)> refuse;
    QFormLayout *form = nullptr;

protected:
    bool primaryAllowed() const override { return allowed; }
    // Counts the run and stores the callbacks instead of doing any work, so the operation stays in
    // progress until the test calls finish. The refusal reporter is taken here so the test can
    // refuse before finishing.
    void runPrimary(std::function<void()> finished) override
    {
        ++runs;
        finish = std::move(finished);
        refuse = refusalReport();
    }
};

} // namespace

TEST(SheetFrameTest, PrimaryRunsOnceAndClosesTheSheetWhenItsOperationEnds)
{
    QWidget window;
    window.show();
    QPointer<ProbeSheet> sheet = new ProbeSheet(&window);
    // open shows the sheet window-modal over its parent, which is what the next checks read back.
    sheet->open();
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->windowTitle(), "新建");
    expectSheetWindow(sheet);

    // Disabling and then enabling again shows that updatePrimary rereads primaryAllowed on every
    // call.
    sheet->allowed = false;
    sheet->updatePrimary();
    EXPECT_FALSE(sheet->primaryButton()->isEnabled());
    sheet->allowed = true;
    sheet->updatePrimary();

    sheet->primaryButton()->click();
    sheet->primaryButton()->click(); // a second press while it runs starts nothing
    EXPECT_EQ(sheet->runs, 1);
    EXPECT_TRUE(sheet->isRunning());
    EXPECT_TRUE(sheet->isVisible());
    // Ending the operation with no refusal hides the sheet.
    sheet->finish();
    EXPECT_FALSE(sheet->isVisible());
    // Closed sheets delete themselves.
    EXPECT_TRUE(waitUntil([&] { return sheet.isNull(); }));
}

// Return where a user types or picks presses the primary button, once, and only while it is
// enabled; a multi-line field keeps Return for its new line, Ctrl+Return presses the primary
// from anywhere; on a focused "取消" Return cancels.
TEST(SheetKeysTest, ReturnPressesThePrimaryFromAFieldOnceAndOnlyWhenItIsEnabled)
{
    // Each case names the focused row, the key and modifiers, how many runs the presses should
    // start in all, and whether the key cancels the sheet.
    struct Case
    {
        const char *name;
        int row; // 0 line edit, 1 box, 2 picker, 3 multi-line field, 4 "取消"
        Qt::KeyboardModifiers modifiers;
        Qt::Key key;
        int runs;
        bool cancelled;
    };
    for (const Case &c : {
             Case{"Return in a line edit", 0, Qt::NoModifier, Qt::Key_Return, 1, false},
             Case{"keypad Enter in a line edit", 0, Qt::KeypadModifier, Qt::Key_Enter, 1, false},
             Case{"Return on a box", 1, Qt::NoModifier, Qt::Key_Return, 1, false},
             Case{"Return on a picker", 2, Qt::NoModifier, Qt::Key_Return, 1, false},
             Case{"Return in a multi-line field", 3, Qt::NoModifier, Qt::Key_Return, 0, false},
             Case{"Ctrl+Return in a multi-line field", 3, Qt::ControlModifier, Qt::Key_Return, 1, false},
             Case{"Return on 取消", 4, Qt::NoModifier, Qt::Key_Return, 0, true},
         }) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.show();
        // A fresh window and sheet per case, so focus and run counts never carry from one case
        // into the next.
        QPointer<ProbeSheet> sheet = new ProbeSheet(&window);
        auto *name = sheet->addRow<QLineEdit>();
        auto *box = sheet->addRow<QCheckBox>();
        auto *picker = sheet->addRow<QComboBox>();
        picker->addItems({"a", "b"});
        auto *note = sheet->addRow<QPlainTextEdit>();
        sheet->open();
        // Key clicks reach the focused widget only when the sheet is the active window, so
        // activation is awaited before focusing.
        QApplication::setActiveWindow(sheet);
        ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
        QWidget *target = QList<QWidget *>{name, box, picker, note, sheet->cancelButton()}.at(c.row);
        target->setFocus();
        ASSERT_EQ(sheet->focusWidget(), target);

        // Nothing while the primary is disabled.
        sheet->allowed = false;
        sheet->updatePrimary();
        // Skipped for the cancel case: Return on 取消 closes the sheet whatever the primary's state,
        // which would end the case early.
        if (!c.cancelled) {
            QTest::keyClick(target, c.key, c.modifiers);
            EXPECT_EQ(sheet->runs, 0);
            ASSERT_TRUE(sheet && sheet->isVisible());
        }
        sheet->allowed = true;
        sheet->updatePrimary();

        // A second press while the operation runs starts nothing more.
        QTest::keyClick(target, c.key, c.modifiers);
        // For 取消 the first press already closed the sheet. Elsewhere the second press checks that
        // a running operation ignores it.
        if (!c.cancelled)
            QTest::keyClick(target, c.key, c.modifiers);
        // The sheet may already be deleted, so a null pointer counts as zero runs.
        EXPECT_EQ(sheet ? sheet->runs : 0, c.runs);
        if (c.cancelled) {
            EXPECT_TRUE(!sheet || !sheet->isVisible()) << "取消 answers Return for itself";
            continue;
        }
        // Return reached the empty field three times: once while the primary was disabled and
        // twice after. That gives three newlines.
        if (c.row == 3 && c.runs == 0)
            EXPECT_EQ(note->toPlainText(), "\n\n\n") << "Return stays a new line there";
        // Rejecting closes a sheet left mid-operation, so nothing pending outlives its case.
        if (sheet)
            sheet->reject();
    }
}

// A destructive primary (a forced push, a delete) is not pressed by Return alone.
TEST(SheetKeysTest, ADestructivePrimaryWaitsForAClickOrCtrlReturn)
{
    QWidget window;
    window.show();
    // A plain QDialog, not ProbeSheet: submitWith is applied directly to a dialog and one of its
    // buttons.
    QDialog sheet(&window);
    auto *field = new QLineEdit(&sheet);
    auto *action = new QPushButton("强制推送", &sheet);
    // The dialog cannot make this button its default, so only SheetKeys decides what Return does.
    action->setAutoDefault(false);
    auto *layout = new QVBoxLayout(&sheet);
    layout->addWidget(field);
    layout->addWidget(action);
    int pressed = 0;
    QObject::connect(action, &QPushButton::clicked, &sheet, [&] { ++pressed; });
    SheetKeys::submitWith(&sheet, action, SheetKeys::Primary::destructive);
    sheet.show();
    QApplication::setActiveWindow(&sheet);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    field->setFocus();

    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClick(field, Qt::Key_Enter, Qt::KeypadModifier);
    // Neither Return nor keypad Enter pressed the destructive primary, and the dialog is still
    // open.
    EXPECT_EQ(pressed, 0);
    EXPECT_TRUE(sheet.isVisible());
    QTest::keyClick(field, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(pressed, 1);
}

// A refusal handed to the sheet keeps it open: the text shows under its field, what was typed
// stays, and the field has the focus to correct it. Editing the field or pressing the primary
// again hides it; an operation ending without a refusal closes the sheet.
TEST(SheetFrameTest, ARefusalKeepsTheSheetOpenWithWhatWasTypedUnderItsField)
{
    QWidget window;
    window.show();
    QPointer<ProbeSheet> sheet = new ProbeSheet(&window);
    auto *name = sheet->addFormRow<QLineEdit>("分支名称");
    auto *base = sheet->addFormRow<QLineEdit>("基于分支");
    // Ties the refusal to the name field, so the refusal shows under that field and the focus
    // returns to it.
    sheet->refuseUnder(name);
    sheet->open();
    EXPECT_FALSE(sheet->isRefusalShown());

    name->setText("bad..name");
    // Return in the field starts the first run.
    QTest::keyClick(name, Qt::Key_Return);
    ASSERT_EQ(sheet->runs, 1);
    // The focus is moved away first, so the check below shows that a refusal moves it back to
    // name.
    base->setFocus();
    sheet->refuse("无效的分支名称：bad..name");
    // A refusal reported before finish makes the end of the operation keep the sheet open instead
    // of closing it.
    sheet->finish();
    ASSERT_TRUE(sheet && sheet->isVisible());
    EXPECT_FALSE(sheet->isRunning());
    EXPECT_TRUE(sheet->primaryButton()->isEnabled());
    EXPECT_TRUE(sheet->isRefusalShown());
    EXPECT_EQ(sheet->refusalLabel()->text(), "无效的分支名称：bad..name");
    // Plain text, so any markup in a reported message is shown as typed.
    EXPECT_EQ(sheet->refusalLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(name->text(), "bad..name");
    EXPECT_EQ(sheet->focusWidget(), name);
    // Lets the layout settle before positions are compared.
    QCoreApplication::processEvents();
    const int refusalTop = sheet->refusalLabel()->mapTo(sheet, QPoint(0, 0)).y();
    EXPECT_GT(refusalTop, name->mapTo(sheet, QPoint(0, 0)).y());
    EXPECT_LT(refusalTop, base->mapTo(sheet, QPoint(0, 0)).y()) << "under its own field";

    // Typing hides it.
    QTest::keyClick(name, Qt::Key_Backspace);
    EXPECT_FALSE(sheet->isRefusalShown());

    // A second refusal shows again; the next press hides it until its operation ends.
    QTest::keyClick(name, Qt::Key_Return);
    sheet->refuse("本地分支 bad..nam 已存在，请换一个名称");
    sheet->finish();
    EXPECT_TRUE(sheet->isRefusalShown());
    // The click starts the third run and hides the refusal at once, before that run ends.
    // Finishing it with no refusal then closes and deletes the sheet.
    sheet->primaryButton()->click();
    EXPECT_EQ(sheet->runs, 3);
    EXPECT_FALSE(sheet->isRefusalShown());
    sheet->finish();
    EXPECT_TRUE(waitUntil([&] { return sheet.isNull(); }));
}

// The buttons are made before the rows; still the sheet opens on its first row that can take
// the focus, and Tab goes through the rows before "取消" and the primary button.
TEST(SheetFrameTest, OpensOnItsFirstRowAndTheButtonsComeLastInTheTabChain)
{
    // Each case checks where the focus lands on open: on the first row, on the next row when the
    // first is disabled, or on a row the sheet focused itself.
    struct Case
    {
        const char *name;
        bool firstRowDisabled;
        bool sheetFocusesTheCheckBox;
    };
    for (const Case &c : {Case{"plain", false, false}, Case{"first row disabled", true, false},
                          Case{"sheet focuses a row itself", false, true}}) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.show();
        auto *sheet = new ProbeSheet(&window);
        auto *name = sheet->addRow<QLineEdit>();
        auto *option = sheet->addRow<QCheckBox>();
        name->setEnabled(!c.firstRowDisabled);
        if (c.sheetFocusesTheCheckBox)
            option->setFocus();
        sheet->open();

        // A row the sheet focused before open keeps the focus, and a disabled first row passes it
        // to the next one.
        EXPECT_EQ(sheet->focusWidget(),
                  c.firstRowDisabled || c.sheetFocusesTheCheckBox ? static_cast<QWidget *>(option) : name);
        QList<QWidget *> chain;
        // Walks the focus chain once, from just after name back round to name. Only the three
        // widgets of interest are kept, so other children do not matter. Their order must be
        // option, 取消, then the primary.
        for (QWidget *w = name->nextInFocusChain(); w != name; w = w->nextInFocusChain()) {
            if (w == option || w == sheet->cancelButton() || w == sheet->primaryButton())
                chain.append(w);
        }
        EXPECT_EQ(chain, (QList<QWidget *>{option, sheet->cancelButton(), sheet->primaryButton()}));
        sheet->reject();
    }
}

// A sheet sits centred over its window; one taller than a small window at the top of the
// screen stays on the screen, its title in reach.
TEST(SheetPlacementTest, CentredOverTheWindowAndKeptOnTheScreen)
{
    // Each case gives the sheet's fixed size and whether it should be centred exactly.
    struct Case
    {
        const char *name;
        QSize sheet;
        bool centred;
    };
    for (const Case &c : {Case{"smaller than the window", QSize(400, 300), true},
                          Case{"taller than the window", QSize(600, 550), false}}) {
        SCOPED_TRACE(c.name);
        QWidget window;
        // The window is at the top-left of the screen. Centring the 550-high sheet on its 480-high
        // client area would put the sheet's top near 240 − 275 = −35, above the screen.
        window.setGeometry(QRect(QPoint(0, 0), QSize(720, 480)));
        window.show();
        auto *sheet = new QDialog(&window);
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->setFixedSize(c.sheet);
        // Installed before show, so the first placement is already the adjusted one.
        SheetPlacement::keepCentred(sheet);
        sheet->show();
        const QRect placed = sheet->frameGeometry();
        const QRect screen = window.screen()->availableGeometry();
        // Only the top and left edges are checked, the ones that keep the title bar on the screen.
        EXPECT_GE(placed.top(), screen.top());
        EXPECT_GE(placed.left(), screen.left());
        if (c.centred)
            EXPECT_LE((placed.center() - window.frameGeometry().center()).manhattanLength(), 2);
        sheet->close();
    }
}

// Passes by not crashing: the finish callback is copied, the sheet is cancelled and deleted, and
// the copy is then called.
TEST(SheetFrameTest, AnOperationEndingAfterTheSheetWentAwayIsHarmless)
{
    QWidget window;
    auto *sheet = new ProbeSheet(&window);
    sheet->open();
    sheet->primaryButton()->click();
    // Copied before cancelling, because the sheet and its member are deleted next.
    std::function<void()> finish = sheet->finish;
    sheet->cancelButton()->click();
    // Runs the pending deferred deletion now, so the sheet is truly gone before finish is called.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    finish();
}

TEST(AlertBoxTest, DestructiveConfirmationDefaultsToCancelAndShowsTextsPlainly)
{
    QWidget window;
    window.show();
    const struct
    {
        const char *name;
        QString press; // empty: Escape
        bool confirmed;
    } cases[] = {
        {"destructive button", "删除 <b>x</b>", true},
        {"cancel", "取消", false},
        {"escape", "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<bool> answer;
        // The button text carries markup, to show that the box's texts are taken as plain text.
        QPointer<QMessageBox> box =
            AlertBox::confirmDestructive(&window, "确定删除？", "<i>无法恢复</i>", "删除 <b>x</b>", &window,
                                         [&](bool confirmed) { answer = confirmed; });
        ASSERT_TRUE(box);
        EXPECT_TRUE(box->isVisible());
        EXPECT_EQ(box->windowModality(), Qt::WindowModal);
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        // QMessageBox does not expose its informative label, so the label is found by Qt's
        // internal object name.
        auto *informative = box->findChild<QLabel *>("qt_msgbox_informativelabel");
        ASSERT_TRUE(informative);
        EXPECT_EQ(informative->textFormat(), Qt::PlainText);
        // Default and escape buttons are both 取消, so Return or Escape alone never confirms the
        // destructive action.
        EXPECT_EQ(box->defaultButton()->text(), "取消");
        EXPECT_EQ(box->escapeButton()->text(), "取消");
        ASSERT_TRUE(buttonWithText(box, "删除 <b>x</b>"));
        EXPECT_EQ(box->buttonRole(buttonWithText(box, "删除 <b>x</b>")), QMessageBox::DestructiveRole);
        if (c.press.isEmpty())
            QTest::keyClick(box, Qt::Key_Escape);
        else
            buttonWithText(box, c.press)->click();
        // The answer arrives when the button is pressed; the box then deletes itself.
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(*answer, c.confirmed);
        EXPECT_TRUE(waitUntil([&] { return box.isNull(); }));
    }
}

TEST(AlertBoxTest, AnswerIsDroppedOnceItsReceiverIsGone)
{
    QWidget window;
    window.show();
    auto receiver = std::make_unique<QObject>();
    bool called = false;
    AlertBox::Content content;
    content.text = "通知";
    content.buttons = {{"好", QMessageBox::AcceptRole}};
    // The answer is tied to the receiver's lifetime. Once the receiver is destroyed, pressing a
    // button runs no callback.
    QPointer<QMessageBox> box = AlertBox::open(&window, content, receiver.get(), [&](int) { called = true; });
    receiver.reset();
    box->buttons().first()->click();
    EXPECT_FALSE(called);
}

TEST(AlertBoxTest, ButtonsComeInOrderWithTheirRolesAndIndexes)
{
    QWidget window;
    window.show();
    // Starts at a value no button index can take, so a missing callback shows as a failure.
    int chosen = -2;
    AlertBox::Content content;
    content.icon = QMessageBox::Warning;
    content.windowTitle = "标题";
    content.text = "工作区有未提交变更";
    content.buttons = {{"自动贮藏并切换", QMessageBox::AcceptRole},
                       {"直接尝试切换", QMessageBox::AcceptRole},
                       {"取消", QMessageBox::RejectRole}};
    QMessageBox *box = AlertBox::open(&window, content, nullptr, [&](int button) { chosen = button; });
    EXPECT_EQ(box->windowTitle(), "标题");
    // With no default named, the first button becomes the default and the RejectRole button the
    // escape button.
    EXPECT_EQ(box->defaultButton()->text(), "自动贮藏并切换");
    EXPECT_EQ(box->escapeButton()->text(), "取消");
    buttonWithText(box, "直接尝试切换")->click();
    // The callback gets the button's position in content.buttons: 1 for the second.
    EXPECT_EQ(chosen, 1);
}

TEST(AlertBoxTest, TheTitleAlwaysFitsAndTheTextSetsTheSize)
{
    QWidget window;
    window.resize(1100, 720);
    window.show();
    // Metrics of the font Qt uses for subwindow title bars, looked up by class name, to measure
    // the title as drawn.
    const QFontMetrics title(QApplication::font("QMdiSubWindowTitleBar"));
    struct Row
    {
        const char *name;
        QString text;
    };
    const QString longText = QStringLiteral("Git 命令执行失败: ")
        + QString(QStringLiteral("fatal: unable to access the remote; ")).repeated(8);
    QList<QSize> sizes;
    for (const Row &row : {Row{"two words", QStringLiteral("提交完成")}, Row{"a long failure", longText}}) {
        SCOPED_TRACE(row.name);
        AlertBox::Content content;
        content.windowTitle = "Ravidiv";
        content.text = row.text;
        content.buttons = {{"好", QMessageBox::AcceptRole}};
        QPointer<QMessageBox> box = AlertBox::open(&window, content);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
        // The box is at least as wide as the title text plus the title bar's chrome, so the title
        // is never cut.
        EXPECT_GE(box->width(), title.horizontalAdvance("Ravidiv") + AlertBox::titleBarChrome(title));
        expectSheetWindow(box);
        EXPECT_TRUE(box->windowFlags() & Qt::WindowTitleHint);
        auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        ASSERT_TRUE(label);
        // The whole text is shown: its lines fit the label.
        EXPECT_GE(label->height(), label->heightForWidth(label->width()));
        sizes << box->size();
        box->buttons().first()->click();
    }
    // A long text makes a wider and taller box, wrapped within the screen.
    EXPECT_GT(sizes.at(1).width(), sizes.at(0).width());
    EXPECT_GT(sizes.at(1).height(), sizes.at(0).height());
    // Capped at 1000, below the 1100-wide window, so the long text wraps rather than stretching
    // the box.
    EXPECT_LE(sizes.at(1).width(), 1000);
}

// A short Chinese failure under a short title stays on one line; a long one wraps within
// the text's own width.
TEST(AlertBoxTest, TheInformativeTextGetsRoomForItsLines)
{
    QWidget window;
    window.resize(1100, 720);
    window.show();
    const struct
    {
        const char *name;
        QString text;
        int maxLines;
    } cases[] = {
        {"short", QStringLiteral("Git 命令执行失败: 无法快进合并，分支已分叉"), 1},
        {"long",
         QStringLiteral("Git 命令执行失败: ") + QStringLiteral("无法访问远程仓库，请检查网络连接和凭据。").repeated(6),
         6},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AlertBox::Content content;
        content.text = QStringLiteral("错误");
        content.informativeText = c.text;
        content.buttons = {{"确定", QMessageBox::AcceptRole}};
        QPointer<QMessageBox> box = AlertBox::open(&window, content);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
        auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"));
        ASSERT_TRUE(label);
        EXPECT_GE(label->height(), label->heightForWidth(label->width()));
        // One line is as high as the text unwrapped (a Chinese fallback font sets it).
        const int oneLine = label->heightForWidth(100000);
        // At its real width the text takes no more than maxLines lines.
        EXPECT_LE(label->heightForWidth(label->width()), c.maxLines * oneLine) << label->width();
        // The label stays near informativeTextWidth, with 200 pixels of slack.
        EXPECT_LE(label->width(), AlertBox::informativeTextWidth + 200);
        box->buttons().first()->click();
    }
}

TEST(SheetFrameTest, TheDescriptionIsShownInWholeLinesTheLastOneElided)
{
    QWidget window;
    window.show();
    // The height the lines need as drawn, fallback fonts for the Chinese included.
    const auto neededHeight = [](const QString &text, const QFont &font) {
        qreal height = 0;
        for (const QString &piece : text.split(u'\n')) {
            QTextLayout layout(piece, font);
            layout.beginLayout();
            QTextLine line = layout.createLine();
            line.setLineWidth(100000);
            height += line.height();
            layout.endLayout();
        }
        return height;
    };
    const QString sentence("新分支会从贮藏原始基点创建，恢复成功后 Git 将删除这条贮藏记录。");
    struct Row
    {
        const char *name;
        QString detail;
        int lines;
        bool elided;
    };
    // One- and two-line limits, each with text that fits and text that overflows.
    for (const Row &row :
         {Row{"short", "保存当前工作区。", 1, false}, Row{"one sentence in two lines", sentence, 2, false},
          Row{"too long for two lines", sentence.repeated(4), 2, true},
          Row{"too long for one line", sentence.repeated(2), 1, true}}) {
        SCOPED_TRACE(row.name);
        QPointer<ProbeSheet> sheet = new ProbeSheet(&window);
        sheet->heading(row.detail, row.lines);
        sheet->open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
        QLabel *detail = sheet->detailLabel();
        const QStringList lines = detail->text().split(u'\n');
        EXPECT_LE(lines.size(), row.lines);
        // The last line ends in an ellipsis exactly when the text was cut, and only then is there
        // a tooltip.
        EXPECT_EQ(lines.last().endsWith(u'…'), row.elided);
        EXPECT_EQ(detail->toolTip().isEmpty(), !row.elided);
        if (!row.elided)
            EXPECT_EQ(detail->text().remove(u'\n'), row.detail);
        // No line is cut through, and each fits the sheet's width.
        EXPECT_GE(detail->height() + 1, neededHeight(detail->text(), detail->font()));
        EXPECT_GE(detail->height(), detail->heightForWidth(detail->width()));
        for (const QString &line : lines)
            EXPECT_LE(QFontMetrics(detail->font()).horizontalAdvance(line), detail->width() + 1) << line.toStdString();
        sheet->reject();
    }
}
