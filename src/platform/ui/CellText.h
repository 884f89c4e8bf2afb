#pragma once

#include "db/Value.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringView>

namespace ui {

// How grids show a field value as text, and how their search finds it: both use the same text, so a search hits
// exactly what the user sees. Numbers without group separators and with the locale's decimal point, dates and
// times in the locale's short form, binary blobs as nothing.
class CellText {
public:
    explicit CellText(const QLocale& locale = QLocale());

    QString display(const db::Value& value) const;
    // Whether the shown text contains `needle`, without regard to case (Cyrillic included).
    bool contains(const db::Value& value, QStringView needle) const;

private:
    QString formatDate(QDate date) const;

    QLocale m_locale;
    QString m_dateFormat;
    QString m_timeFormat;
    QChar m_decimalPoint;
    bool m_dottedDate;
};

} // namespace ui
