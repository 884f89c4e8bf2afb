#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace db {

// A failure of the database or of this layer. Carries what the error dialog shows on its technical page.
class Error : public std::exception {
public:
    Error() = default;
    // An error made by this layer itself (bad parameter, unknown column): no server status behind it.
    explicit Error(QString message, int sqlCode = 0, qint64 gdsCode = 0);

    const char* what() const noexcept override { return m_what.constData(); }

    // The text for the user; starts as the server message and may be replaced by a translation.
    const QString& message() const { return m_message; }
    void setMessage(QString message);

    int sqlCode() const { return m_sqlCode; }
    // The Firebird error code of the first error in the status (e.g. isc_unique_key_violation, isc_except).
    qint64 gdsCode() const { return m_gdsCode; }
    // The number of the user exception raised on the server (EXCEPTION x), -1 when it is not one.
    int exceptionNumber() const { return m_exceptionNumber; }
    const QString& sqlState() const { return m_sqlState; }
    // The full formatted status text, one line per status item, user texts ("{...}") included.
    const QString& serverMessage() const { return m_serverMessage; }
    // The general text that belongs to the SQL code.
    const QString& sqlMessage() const { return m_sqlMessage; }
    // The name of the object (dataset, query, procedure object) whose statement failed.
    const QString& raiser() const { return m_raiser; }
    // The statement that failed, when there was one.
    const QString& statementText() const { return m_statementText; }
    // True once the error has been shown to the user; it is then never shown again.
    bool shown() const { return m_shown; }

    void setSqlCode(int code) { m_sqlCode = code; }
    void setGdsCode(qint64 code) { m_gdsCode = code; }
    void setExceptionNumber(int number) { m_exceptionNumber = number; }
    void setSqlState(QString state) { m_sqlState = std::move(state); }
    void setServerMessage(QString text) { m_serverMessage = std::move(text); }
    void setSqlMessage(QString text) { m_sqlMessage = std::move(text); }
    void setRaiser(QString name) { m_raiser = std::move(name); }
    void setStatementText(QString sql) { m_statementText = std::move(sql); }
    void setShown(bool shown) { m_shown = shown; }

private:
    QString m_message;
    QByteArray m_what;
    int m_sqlCode = 0;
    qint64 m_gdsCode = 0;
    int m_exceptionNumber = -1;
    QString m_sqlState;
    QString m_serverMessage;
    QString m_sqlMessage;
    QString m_raiser;
    QString m_statementText;
    bool m_shown = false;
};

} // namespace db
