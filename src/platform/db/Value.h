#pragma once

#include "db/Decimal.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QTime>
#include <QVariant>

#include <type_traits>
#include <variant>

namespace db {

// Stands for "no value was chosen" (an optional parameter left out), which is neither null nor a value.
// Binding it to a statement is an error; in a QVariant it travels as this type.
struct EmptyParameter {
    friend bool operator==(EmptyParameter, EmptyParameter) { return true; }
};

// One database value. Besides a value of one of the kinds below it can be unassigned (never set; binds as null),
// null, or an empty parameter.
class Value {
public:
    enum class Kind {
        Unassigned,
        Null,
        Empty,
        Bool,
        Int64,
        Decimal,
        Double,
        String,
        Date,
        Time,
        DateTime,
        Bytes,
    };

    Value() = default;
    Value(bool v)
        : m_data(v)
    {
    }
    // Every integer type but bool and char is a 64-bit integer value.
    template <typename T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>) Value(T v)
        : m_data(static_cast<qint64>(v))
    {
    }
    Value(db::Decimal v)
        : m_data(v)
    {
    }
    Value(double v)
        : m_data(v)
    {
    }
    Value(QString v)
        : m_data(std::move(v))
    {
    }
    Value(const char* utf8)
        : m_data(QString::fromUtf8(utf8))
    {
    }
    Value(QDate v)
        : m_data(v)
    {
    }
    Value(QTime v)
        : m_data(v)
    {
    }
    Value(QDateTime v)
        : m_data(std::move(v))
    {
    }
    Value(QByteArray v)
        : m_data(std::move(v))
    {
    }
    Value(EmptyParameter)
        : m_data(EmptyTag{})
    {
    }

    static Value null() { return Value(Data(NullTag{})); }
    static Value emptyParameter() { return Value(Data(EmptyTag{})); }
    // QVariant() and a variant holding nullptr give null; EmptyParameter gives an empty parameter.
    static Value fromVariant(const QVariant& v);

    Kind kind() const { return static_cast<Kind>(m_data.index()); }
    bool isUnassigned() const { return kind() == Kind::Unassigned; }
    bool isNull() const { return kind() == Kind::Null; }
    bool isEmptyParameter() const { return kind() == Kind::Empty; }
    // Unassigned and null both bind as SQL NULL.
    bool isNullOrUnassigned() const { return kind() <= Kind::Null; }
    bool hasValue() const { return kind() > Kind::Empty; }

    // Conversions. A null-like value gives the type's empty value and *ok = false; so does a value that cannot be
    // converted (text that is no number, a number out of range). Numbers in text use the C locale (a point).
    bool toBool(bool* ok = nullptr) const;
    qint64 toInt64(bool* ok = nullptr) const;
    db::Decimal toDecimal(bool* ok = nullptr) const;
    double toDouble(bool* ok = nullptr) const;
    // Null-like values give an empty string. Dates and times in ISO form ("2024-01-31", "13:05:00",
    // "2024-01-31 13:05:00"; milliseconds only when not zero); bytes are read as UTF-8.
    QString toString() const;
    QDate toDate(bool* ok = nullptr) const;
    QTime toTime(bool* ok = nullptr) const;
    QDateTime toDateTime(bool* ok = nullptr) const;
    QByteArray toBytes() const;

    // For Qt models: null and unassigned give QVariant(), Decimal travels as db::Decimal (converts to QString and
    // double through QVariant), an empty parameter as db::EmptyParameter.
    QVariant toVariant() const;

    // Same kind and same value; two nulls are equal, a null never equals a value.
    friend bool operator==(const Value& a, const Value& b) { return a.m_data == b.m_data; }

    // Direct access for code that already switched on kind().
    const QString& stringRef() const { return std::get<QString>(m_data); }
    const QByteArray& bytesRef() const { return std::get<QByteArray>(m_data); }

private:
    struct UnassignedTag {
        friend bool operator==(UnassignedTag, UnassignedTag) { return true; }
    };
    struct NullTag {
        friend bool operator==(NullTag, NullTag) { return true; }
    };
    struct EmptyTag {
        friend bool operator==(EmptyTag, EmptyTag) { return true; }
    };
    // The order of the alternatives is the order of Kind.
    using Data = std::variant<UnassignedTag, NullTag, EmptyTag, bool, qint64, db::Decimal, double, QString, QDate,
                              QTime, QDateTime, QByteArray>;

    explicit Value(Data data)
        : m_data(std::move(data))
    {
    }

    Data m_data;
};

// Registers the converters of db::Decimal and db::EmptyParameter for QVariant; called by Value itself on first use.
void registerValueMetaTypes();

} // namespace db

Q_DECLARE_METATYPE(db::EmptyParameter)
