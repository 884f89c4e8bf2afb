#pragma once

#include <QAbstractItemModel>
#include <QAbstractItemModelTester>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace vntest {

// Collects what Qt's model tester reports while it lives (the tester reports as warnings of its own category), so
// a test can assert that a model broke none of the item-model rules.
class ModelTesterLog {
public:
    ModelTesterLog()
    {
        s_messages.clear();
        m_previous = qInstallMessageHandler(&ModelTesterLog::handle);
    }
    ~ModelTesterLog() { qInstallMessageHandler(m_previous); }
    ModelTesterLog(const ModelTesterLog&) = delete;
    ModelTesterLog& operator=(const ModelTesterLog&) = delete;

    static const QStringList& messages() { return s_messages; }

    // Runs the model under a tester that reports here and goes with the model.
    static void watch(QAbstractItemModel& model)
    {
        new QAbstractItemModelTester(&model, QAbstractItemModelTester::FailureReportingMode::Warning, &model);
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (type >= QtWarningMsg && context.category && QByteArray(context.category).startsWith("qt.modeltest"))
            s_messages << message;
    }

    static inline QStringList s_messages;
    QtMessageHandler m_previous = nullptr;
};

} // namespace vntest
