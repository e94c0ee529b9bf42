#include "platform/ui/ScriptedUi.h"
#include "platform/ui/TypedCellDelegate.h"

#include <QApplication>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A grid of one row: a number cell that refuses anything but digits, and a
// text cell; it counts the writes that reach the model.
class Grid : public ::testing::Test {
protected:
    void SetUp() override {
        model.setRowCount(1);
        model.setColumnCount(2);
        model.setData(model.index(0, 0), QStringLiteral("12.3456"));
        model.setData(model.index(0, 1), QVariant());
        delegate->setCheck([](const QModelIndex& index, const QString& text) {
            if (index.column() != 0)
                return QString();
            bool ok = false;
            text.toDouble(&ok);
            return ok ? QString() : QStringLiteral("Cost: \"%1\" is not a number.").arg(text);
        });
        view.setModel(&model);
        view.setItemDelegate(delegate);
        QObject::connect(&model, &QAbstractItemModel::dataChanged, [this] { ++writes; });
        view.show();
        QApplication::setActiveWindow(&view);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    }

    QLineEdit* openEditor(int column) {
        view.setFocus();
        QApplication::processEvents();
        view.setCurrentIndex(model.index(0, column));
        if (QApplication::focusWidget() != &view)
            return nullptr;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        return qobject_cast<QLineEdit*>(QApplication::focusWidget());
    }

    // Lets the closed editor go and the refused cell open again.
    static void settle() {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    void type(const QString& text) {
        QWidget* editor = QApplication::focusWidget();
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
    }

    ui::ScriptedUi script;
    QStandardItemModel model;
    QTableView view;
    ui::TypedCellDelegate* delegate = new ui::TypedCellDelegate(&view);
    int writes = 0;
};

} // namespace

// Enter, Tab and the save's commit all meet the refusal; the cell opens
// again with what was typed, and the model keeps its value.
TEST_F(Grid, ARefusedTextIsToldAndKeptInTheCell) {
    for (const Qt::Key leaving : {Qt::Key_Return, Qt::Key_Tab}) {
        SCOPED_TRACE(int(leaving));
        ASSERT_NE(openEditor(0), nullptr);
        type(QStringLiteral("1.2.3x"));
        QTest::keyClick(QApplication::focusWidget(), leaving);
        settle();
        ASSERT_FALSE(script.prompts().isEmpty());
        EXPECT_EQ(script.prompts().last().text,
                  QStringLiteral("Cost: \"1.2.3x\" is not a number."));
        auto* reopened = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(reopened, nullptr) << "the cell is open again";
        EXPECT_EQ(reopened->text(), QStringLiteral("1.2.3x"));
        EXPECT_EQ(view.currentIndex(), model.index(0, 0));
        EXPECT_EQ(model.data(model.index(0, 0)), QVariant(QStringLiteral("12.3456")));
        view.closePersistentEditor(model.index(0, 0));
        QTest::keyClick(reopened, Qt::Key_Escape);
    }
    ASSERT_NE(openEditor(0), nullptr);
    type(QStringLiteral("nope"));
    EXPECT_FALSE(ui::TypedCellDelegate::commitOpenEditor(&view));
    EXPECT_EQ(qobject_cast<QLineEdit*>(QApplication::focusWidget())->text(),
              QStringLiteral("nope"));
    type(QStringLiteral("13"));
    EXPECT_TRUE(ui::TypedCellDelegate::commitOpenEditor(&view));
    EXPECT_EQ(model.data(model.index(0, 0)), QVariant(QStringLiteral("13")));
    EXPECT_EQ(writes, 1);
}

// A click on Save takes the focus from the cell first: the refusal is told
// then, and the save that follows must not go on before the cell is back.
TEST_F(Grid, ASaveRightAfterARefusalWaitsForTheCell) {
    ASSERT_NE(openEditor(0), nullptr);
    type(QStringLiteral("1.2.3x"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(script.prompts().size(), 1);
    EXPECT_FALSE(ui::TypedCellDelegate::commitOpenEditor(&view));
    EXPECT_EQ(script.prompts().size(), 1) << "told once";
    settle();
    auto* reopened = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->text(), QStringLiteral("1.2.3x"));
    EXPECT_FALSE(ui::TypedCellDelegate::commitOpenEditor(&view)) << "still refused";
    EXPECT_EQ(writes, 0);
}

TEST_F(Grid, LeavingACellUnchangedWritesNothing) {
    for (int column : {0, 1}) {
        ASSERT_NE(openEditor(column), nullptr);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
    }
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(model.data(model.index(0, 0)), QVariant(QStringLiteral("12.3456")));
    EXPECT_TRUE(model.data(model.index(0, 1)).isNull()) << "null not made ''";
    EXPECT_TRUE(script.prompts().isEmpty());
}
