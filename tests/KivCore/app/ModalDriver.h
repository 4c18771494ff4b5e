#pragma once

// Answers the modal dialogs and boxes of a test from inside their own event loops,
// so the real exec() runs and nothing blocks.

#include "KivCore/app/ModalHook.h"

#include <QAbstractButton>
#include <QDialog>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace KivTest {

// Runs every dialog's own exec() while it lives, as a program with a screen does:
// tests run offscreen, where the dialogs would otherwise answer themselves.
class RealModals
{
public:
    RealModals() : mPrevious(KivSystem::setModalHook([](QDialog& dialog) { return dialog.exec(); })) {}
    ~RealModals() { KivSystem::setModalHook(mPrevious); }
    RealModals(RealModals const&) = delete;
    RealModals& operator=(RealModals const&) = delete;

private:
    KivSystem::ModalHook mPrevious;
};

// Answers the modal dialogs that open while it lives, in order, one action each:
// a timer looks for the active modal widget from inside the dialog's own event
// loop. Each dialog must be gone before the next action is used.
class ModalDriver : public QObject
{
public:
    using Action = std::function<void(QWidget*)>;

    explicit ModalDriver(std::initializer_list<Action> actions) : mActions(actions)
    {
        connect(&mTimer, &QTimer::timeout, this, &ModalDriver::poll);
        mTimer.start(5);
    }

    int answered() const { return mAnswered; }
    bool done() const { return mActions.empty(); }

private:
    void poll()
    {
        if (mCurrent || mActions.empty())
            return;
        QWidget* widget = QApplication::activeModalWidget();
        if (!widget)
            return;
        mCurrent = widget;
        Action action = std::move(mActions.front());
        mActions.pop_front();
        ++mAnswered;
        action(widget);
    }

    RealModals mRealModals;
    std::deque<Action> mActions;
    QPointer<QWidget> mCurrent;
    QTimer mTimer;
    int mAnswered = 0;
};

// Counts the modal dialogs that open while it lives and closes each at once, without
// running any itself: where nothing may wait for an answer, a dialog that does is
// counted and closed, and the test fails instead of hanging.
class ModalWatch : public QObject
{
public:
    ModalWatch()
    {
        connect(&mTimer, &QTimer::timeout, this, [this] {
            QWidget* widget = QApplication::activeModalWidget();
            if (!widget)
                return;
            ++mSeen;
            if (auto* dialog = qobject_cast<QDialog*>(widget))
                dialog->done(QDialog::Rejected);
            else
                widget->close();
        });
        mTimer.start(5);
    }

    int seen() const { return mSeen; }

private:
    QTimer mTimer;
    int mSeen = 0;
};

// What a message box showed when it was answered.
struct SeenBox
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
    QStringList buttons;
    QString defaultButton;
    bool escapeButton = false;
    QWidget* parent = nullptr;
};

inline ModalDriver::Action clickButton(QString const& text, SeenBox* seen = nullptr)
{
    return [text, seen](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        ASSERT_NE(box, nullptr);
        if (seen) {
            seen->icon = box->icon();
            seen->title = box->windowTitle();
            seen->text = box->text();
            seen->parent = box->parentWidget();
            seen->defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
            seen->escapeButton = box->escapeButton() != nullptr;
            // The visual order of a button box depends on the platform; the order
            // of addition is what callers count on.
            const auto buttons = box->buttons();
            for (QAbstractButton* button : buttons)
                seen->buttons << button->text();
        }
        const auto buttons = box->buttons();
        for (QAbstractButton* button : buttons) {
            if (button->text() == text) {
                button->click();
                return;
            }
        }
        ADD_FAILURE() << "no button " << text.toStdString();
        box->reject();
    };
}

} // namespace KivTest
