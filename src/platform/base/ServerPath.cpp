/*
 * Maps a folder path from the server onto the local work folder in two checks. The work folder
 * must be non-blank and absolute, and is normalised by QDir::cleanPath. The server path is then
 * split into names and refused if it could escape. Both helpers report failures as Result values,
 * so mapServerPath stops at the first failure and joins names only when both checks pass.
 */
#include "base/ServerPath.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace vn {

namespace {

bool isSeparator(QChar c)
{
    return c == u'\\' || c == u'/';
}

bool hasControlCharacter(const QString& text)
{
    // Codes below 0x20 and 0x7f count, so a tab or newline anywhere in the path is refused.
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
}

vn::Failure refusal(const QString& serverPath, const QString& reason)
{
    return {QStringLiteral("Недопустимый путь к папке \"%1\": %2").arg(serverPath, reason), {}};
}

vn::Result<QString> checkWorkFolder(const QString& workFolder)
{
    if (workFolder.trimmed().isEmpty())
        return vn::Result<QString>::fail(QStringLiteral("Рабочая папка не задана. Укажите её в настройках."));
    if (!QDir::isAbsolutePath(workFolder))
        return vn::Result<QString>::fail(
            QStringLiteral("Рабочая папка \"%1\" задана не полным путём. Укажите её в настройках.").arg(workFolder));
    return QDir::cleanPath(workFolder);
}

// The names of the path, or a refusal when the path could reach outside the folder it is meant to be under.
vn::Result<QStringList> relativeNames(const QString& serverPath)
{
    if (serverPath.trimmed().isEmpty())
        return vn::Result<QStringList>::fail(QStringLiteral("Сервер не вернул путь к папке."));
    const bool unc = serverPath.size() > 1 && isSeparator(serverPath[0]) && isSeparator(serverPath[1]);
    // Only a leading slash is refused here; a single leading backslash, as in "\OBJ\ISSUEDS\12",
    // passes and its empty first name is dropped by the split below.
    if (serverPath.startsWith(u'/') || unc)
        return refusal(serverPath, QStringLiteral("ожидается путь внутри рабочей папки, а не полный путь."));
    if (serverPath.contains(u':'))
        return refusal(serverPath, QStringLiteral("путь не может содержать имя диска или двоеточие."));
    if (hasControlCharacter(serverPath))
        return refusal(serverPath, QStringLiteral("путь содержит управляющие символы."));

    static const QRegularExpression separators(QStringLiteral("[\\\\/]"));
    QStringList names;
    // SkipEmptyParts drops the empty names left by doubled or trailing separators:
    // "OBJ\\ISSUEDS\12\" gives OBJ, ISSUEDS and 12.
    for (const QString& name : serverPath.split(separators, Qt::SkipEmptyParts)) {
        if (name == u"..")
            return refusal(serverPath, QStringLiteral("путь выходит за пределы рабочей папки."));
        if (name != u".")
            names.append(name);
    }
    if (names.isEmpty())
        return refusal(serverPath, QStringLiteral("путь не называет ни одной папки."));
    return names;
}

} // namespace

vn::Result<QString> mapServerPath(const QString& workFolder, const QString& serverRelativePath)
{
    const vn::Result<QString> root = checkWorkFolder(workFolder);
    if (!root)
        return root;
    const vn::Result<QStringList> names = relativeNames(serverRelativePath);
    if (!names)
        return names.failure();
    // cleanPath keeps a trailing slash only for a root such as "/", so one is added only when
    // missing: "/home/u/work" with "OBJ\ISSUEDS\12" gives "/home/u/work/OBJ/ISSUEDS/12".
    const QString prefix = root->endsWith(u'/') ? *root : *root + u'/';
    return prefix + names->join(u'/');
}

} // namespace vn
