#pragma once

#include "db/Value.h"

#include <QHash>
#include <QIcon>
#include <QList>
#include <QString>

namespace ui {

// One column of a DbGrid: which field it shows and how.
struct GridColumn {
    enum class Kind {
        Text,
        // A picture per field value (a status as an icon); no text.
        Image,
        // A check box, ticked when the field holds checkedValue.
        Check,
    };

    QString field;
    // Empty: the field name.
    QString caption;
    // Pixels; 0 leaves the grid's default width.
    int width = 0;
    bool visible = true;
    // Empty: numbers to the right, everything else to the left.
    Qt::Alignment alignment;
    // Tool tip of the column title.
    QString hint;
    Kind kind = Kind::Text;
    // Image columns: the picture for each value, keyed by valueKey().
    QHash<QString, QIcon> images;
    // Check columns: the value written when ticked and when cleared.
    db::Value checkedValue = 1;
    db::Value uncheckedValue = 0;

    static GridColumn text(QString field, QString caption = {}, int width = 0);
    static GridColumn image(QString field, QString caption, QHash<QString, QIcon> images, int width = 0);
    static GridColumn check(QString field, QString caption, db::Value checked = 1, db::Value unchecked = 0);

    // Pictures of an image list by position: value first -> icons[0], first + 1 -> icons[1], ...
    static QHash<QString, QIcon> imagesByIndex(const QList<QIcon>& icons, qint64 first = 0);
    // The text by which values key pictures and compare with the check values (1 and 1.0 differ; keys are whole
    // numbers or codes).
    static QString valueKey(const db::Value& value);

    QString title() const { return caption.isEmpty() ? field : caption; }
    // No picture for values the map does not hold (null included).
    QIcon imageFor(const db::Value& value) const;
    bool isChecked(const db::Value& value) const;
};

} // namespace ui
