#pragma once

#include "handbook/HandBook.Edit.h"
#include "handbook/HandBook.HBMain.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>
#include <QTest>

#include <gtest/gtest.h>

// Types text into the editor control of field as a user would (a line edit gets key clicks, a memo its text).
inline void typeInto(QWidget* frame, const QString& field, const QString& text)
{
    ASSERT_NE(frame, nullptr);
    if (auto* edit = frame->findChild<QLineEdit*>(field)) {
        ASSERT_FALSE(edit->isReadOnly()) << field.toStdString();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        // Key by key with the text the keyboard would send (QTest::keyClicks knows only Latin letters).
        for (const QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(edit, &press);
        }
        edit->clearFocus();
        emit edit->editingFinished();
        return;
    }
    auto* memo = frame->findChild<QPlainTextEdit*>(field);
    ASSERT_NE(memo, nullptr) << "no control for " << field.toStdString();
    memo->setPlainText(text);
}

inline bool endsWithNote(const handbook::TfmHBMain& window, const QString& note)
{
    return window.windowTitle().endsWith(QStringLiteral(" (") + note + QStringLiteral(")"));
}
