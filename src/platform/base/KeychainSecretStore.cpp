/*
 * Stores, reads and erases secrets through QtKeychain jobs. Each public call builds a job for its
 * service and account and passes it to ask(). ask() waits in a local event loop until the job
 * answers or the timeout passes. failure() then turns an unanswered or failed job into a Failure
 * with a technical detail. Once a job has timed out, m_serviceHung makes every later ask() return
 * an unanswered Answer without starting its job.
 */
#include "KeychainSecretStore.h"

#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace vn {

KeychainSecretStore::KeychainSecretStore(std::chrono::milliseconds timeout)
    : m_timeout(timeout)
{
}

KeychainSecretStore::Answer KeychainSecretStore::ask(QKeychain::Job* job)
{
    Answer answer;
    // Auto-delete frees the job after it finishes. A job that is never started never finishes,
    // hence the explicit deleteLater below.
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    if (m_serviceHung) {
        job->deleteLater();
        return answer;
    }

    QEventLoop loop;
    // The loop is the context of both connections, so an answer that comes after we stopped waiting reaches
    // nothing; the job still deletes itself then.
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&answer, &loop](QKeychain::Job* done) {
        answer.received = true;
        answer.error = done->error();
        answer.errorString = done->errorString();
        if (const auto* reader = qobject_cast<QKeychain::ReadPasswordJob*>(done))
            answer.text = reader->textData();
        loop.quit();
    });
    QTimer::singleShot(m_timeout, &loop, &QEventLoop::quit);
    job->start();
    // The job may answer before start() returns. Quitting a loop that is not yet running does
    // nothing, so without this check the call would wait out the whole timeout.
    if (!answer.received)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Once this is set it stays set: later calls leave at the early return above and never reach
    // this line.
    m_serviceHung = !answer.received;
    return answer;
}

Failure KeychainSecretStore::failure(const QString& message, const Answer& answer) const
{
    if (!answer.received)
        return {message, QStringLiteral("the secret service did not answer within %1 ms").arg(m_timeout.count())};
    return {message, QStringLiteral("QtKeychain error %1: %2").arg(answer.error).arg(answer.errorString)};
}

Status KeychainSecretStore::store(const QString& service, const QString& account, const QString& secret)
{
    auto* job = new QKeychain::WritePasswordJob(service);
    job->setKey(account);
    job->setTextData(secret);
    const Answer answer = ask(job);
    if (answer.received && answer.error == QKeychain::NoError)
        return {};
    return failure(QStringLiteral("Пароль не запомнен: хранилище паролей недоступно"), answer);
}

Result<std::optional<QString>> KeychainSecretStore::read(const QString& service, const QString& account)
{
    auto* job = new QKeychain::ReadPasswordJob(service);
    job->setKey(account);
    const Answer answer = ask(job);
    if (answer.received && answer.error == QKeychain::NoError)
        return std::optional<QString>(answer.text);
    // A missing entry is not an error; the caller gets an empty optional.
    if (answer.received && answer.error == QKeychain::EntryNotFound)
        return std::optional<QString>();
    return failure(QStringLiteral("Не удалось прочитать пароль из хранилища паролей"), answer);
}

Status KeychainSecretStore::erase(const QString& service, const QString& account)
{
    auto* job = new QKeychain::DeletePasswordJob(service);
    job->setKey(account);
    const Answer answer = ask(job);
    // Erasing an entry that is not there counts as success.
    if (answer.received && (answer.error == QKeychain::NoError || answer.error == QKeychain::EntryNotFound))
        return {};
    return failure(QStringLiteral("Не удалось удалить пароль из хранилища паролей"), answer);
}

} // namespace vn
