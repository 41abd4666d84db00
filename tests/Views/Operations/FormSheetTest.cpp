// The frame of the operation sheets (merge, forced push, revert): it opens on its first field,
// Tab goes down the sections and ends on "取消", and it cannot be left minimised.
#include "Support/SheetWindow.h"
#include "Support/TestRepo.h"
#include "Views/Operations/ForcePushView.h"
#include "Views/Operations/MergeWizardView.h"
#include "Views/Operations/RevertWizardView.h"
#include "Views/Operations/SpinnerButton.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

struct FormCase
{
    const char *name;
    std::function<FormSheet *(const TestRepo &repo, QWidget *window)> open;
    // The widgets Tab reaches from the first field on, "取消" standing for the frame's button.
    std::function<QList<QWidget *>(FormSheet *sheet)> tabStops;
};

const QStringList kFormBranches{QStringLiteral("main"), QStringLiteral("feature")};

QList<FormCase> formCases()
{
    return {
        {"merge",
         [](const TestRepo &repo, QWidget *window) -> FormSheet * {
             return new MergeWizardView(repo.path(), std::nullopt, std::nullopt, kFormBranches,
                                        QStringLiteral("feature"), QStringLiteral("main"), window);
         },
         [](FormSheet *sheet) -> QList<QWidget *> {
             auto *merge = static_cast<MergeWizardView *>(sheet);
             return {merge->sourcePicker(), merge->targetPicker(), merge->strategyPicker(), merge->mergeButton(),
                     sheet->cancelButton()};
         }},
        // The push button waits for the typed confirmation: Tab passes it by.
        {"forced push",
         [](const TestRepo &repo, QWidget *window) -> FormSheet * {
             return new ForcePushView(QStringLiteral("main"), repo.path(), std::nullopt, std::nullopt, window);
         },
         [](FormSheet *sheet) -> QList<QWidget *> {
             return {static_cast<ForcePushView *>(sheet)->confirmationField(), sheet->cancelButton()};
         }},
        // Nothing to fill in: the sheet opens on its action.
        {"revert",
         [](const TestRepo &repo, QWidget *window) -> FormSheet * {
             return new RevertWizardView(repo.head(), QStringLiteral("first"), repo.path(), std::nullopt, std::nullopt,
                                         window);
         },
         [](FormSheet *sheet) -> QList<QWidget *> {
             return {static_cast<RevertWizardView *>(sheet)->revertButton(), sheet->cancelButton()};
         }},
    };
}

// Opens each sheet over a window of its own, on a repository with "main" and "feature".
void forEachSheet(const std::function<void(const FormCase &c, FormSheet *sheet)> &check)
{
    TestRepo repo;
    repo.commitFile("a.txt", "1\n", "first").branch("feature");
    for (const FormCase &c : formCases()) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.show();
        QPointer<FormSheet> sheet = c.open(repo, &window);
        sheet->open();
        check(c, sheet);
        if (sheet)
            sheet->reject();
    }
}

} // namespace

// "取消" is made first and sits above the sections; still the focus starts on the first field.
TEST(FormSheetTest, OpensOnItsFirstFieldAndTabEndsOnCancel)
{
    forEachSheet([](const FormCase &c, FormSheet *sheet) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
        const QList<QWidget *> stops = c.tabStops(sheet);
        EXPECT_EQ(QApplication::focusWidget(), stops.first());
        // Drawn with its focus frame, as after a Tab: a picker or a button shows none otherwise.
        EXPECT_TRUE(sheet->testAttribute(Qt::WA_KeyboardFocusChange));

        QList<QWidget *> reached{QApplication::focusWidget()};
        for (int i = 0; i < stops.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            reached << QApplication::focusWidget();
        }
        EXPECT_EQ(reached, stops + QList<QWidget *>{stops.first()});
    });
}

TEST(FormSheetTest, HasNoMinimiseButtonAndComesBackWhenMinimised)
{
    forEachSheet([](const FormCase &, FormSheet *sheet) { expectSheetWindow(sheet); });
}
