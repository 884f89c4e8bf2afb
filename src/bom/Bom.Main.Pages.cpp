/*
 * Keeps the element pages in step with the current level row. LevelMoved is the hub: when the row
 * moves or key fields change, it redraws the type header, shows the groups the type has, and fills
 * the profile and class standard combos. It also evaluates formula edits into their value fields
 * and shows or stores the JPEG picture. Reloads are cached: profile standards reload only when the
 * element type changes (m_lastProfileType), and class standards only when the current profile
 * changes (m_classProfile). FormulaEditLeft evaluates only edits listed in m_dirtyFormulas, and
 * LevelMoved clears that list.
 */
#include "bom/Bom.Formula.h"
#include "bom/Bom.Images.h"
#include "bom/Bom.Main.h"
#include "common/Common.Datasets.h"
#include "common/DataUtils.h"
#include "common/Utils.h"
#include "ui/ActionBoundary.h"
#include "ui/Pictures.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>

#include <cmath>

namespace bom {

namespace {

const QString kUnknownImageText = QStringLiteral("Формат изображения неопределен");

// Column 1 becomes the item text and column 0 its key data. The blocker keeps the clear and refill
// from firing selection handlers. A selected key not in the result gives index -1, so no item is
// shown.
void fillKeyCombo(QComboBox& box, common::SharedQuery& qry, const QString& sql, const common::Values& values,
                  qint64 selected)
{
    const QSignalBlocker quiet(&box);
    box.clear();
    common::QueryLease query = common::OpenCommonQuery(qry, sql, values);
    while (query->fetch())
        box.addItem(query->value(1).toString(), query->value(0).toInt64());
    box.setCurrentIndex(box.findData(selected));
}

// Nothing chosen gives null; this happens, for example, after fillKeyCombo found no match for the
// stored key, so the open that follows is filtered by a null standard.
db::Value comboKey(const QComboBox& box)
{
    return box.currentIndex() >= 0 ? db::Value(box.currentData().toLongLong()) : db::Value::null();
}

} // namespace

void TfrmSpec::LevelMoved()
{
    const db::DataSet& level = m_dm.dsetLevelSpec;
    // Page visibility changes only in browse or when closed, so an edited or inserted row keeps
    // its pages on screen.
    if (level.state() == db::DataSet::State::Browse || !level.isOpen())
        m_pages->setVisible(level.isOpen() && !level.isEmpty());
    const bool row = level.hasCurrentRow();
    m_typeName->setText(row ? level.fieldValue(u"CH_ET_NAME").toString() : QString());
    const QIcon type =
        row ? ElementIcon(static_cast<int>(level.fieldValue(u"N_ELEMENT_PICTURE_NUM").toInt64())) : QIcon();
    m_typePicture->setPixmap(type.isNull() ? QPixmap() : type.pixmap(32, 32));
    m_quantityCaption->setText(QStringLiteral("Количество, ") +
                               (row ? level.fieldValue(u"CH_UNIT_NAME_CALC").toString() : QString()));
    RefreshMassLabel();
    ShowTypeGroups();
    // Edits pending for the old row must not be evaluated into the new one.
    m_dirtyFormulas.clear();
    // Profile and class are located only for a browsed row, so an edit in progress is not moved
    // off its own choice.
    if (level.state() == db::DataSet::State::Browse && row) {
        ui::runAction(this, [this] {
            const db::DataSet& current = m_dm.dsetLevelSpec;
            // The box counts as shown when it is not explicitly hidden, even while its page is not
            // on screen.
            if (m_profileBox->isVisible() || !m_profileBox->isHidden()) {
                if (current.fieldValue(u"FK_PROFILE_ID").hasValue() && m_dm.dsetProfileMain.isOpen())
                    m_dm.dsetProfileMain.locate(u"FK_PROFILE_ID", current.fieldValue(u"FK_PROFILE_ID"));
                if (!m_classBox->isHidden() && current.fieldValue(u"FK_CLASS0_ID").hasValue() &&
                    m_dm.dsetClass0.isOpen())
                    m_dm.dsetClass0.locate(u"FK_CLASS0_ID", current.fieldValue(u"FK_CLASS0_ID"));
            }
        });
    }
    ShowPicture();
    UpdateActions();
}

void TfrmSpec::LevelFieldChanged(int field)
{
    const QString name = m_dm.dsetLevelSpec.columns().at(field).name;
    // The B_HAS_ flags and the element type decide which groups are shown.
    if (name.startsWith(QLatin1String("B_HAS_")) || name == QLatin1String("FK_ELEMENTTYPE_ID"))
        ShowTypeGroups();
    // The picture number and type name feed the header, which LevelMoved redraws; LevelMoved also
    // refreshes the mass label and the actions.
    if (name == QLatin1String("N_ELEMENT_PICTURE_NUM") || name == QLatin1String("CH_ET_NAME"))
        LevelMoved();
    RefreshMassLabel();
}

void TfrmSpec::ShowTypeGroups()
{
    const db::DataSet& level = m_dm.dsetLevelSpec;
    const bool row = level.hasCurrentRow();
    auto flag = [&](QStringView field) { return row && level.fieldValue(field).toInt64() > 0; };
    m_widthRow->setVisible(flag(u"B_HAS_WIDTH"));
    m_lengthRow->setVisible(flag(u"B_HAS_LENGTH"));
    m_profileBox->setVisible(flag(u"B_HAS_PROFILE"));
    m_classBox->setVisible(flag(u"B_HAS_CLASS0"));
    const QString type = row ? level.fieldValue(u"FK_ELEMENTTYPE_ID").toString() : QString();
    // The list reloads only for a new type, so moving between rows of one type keeps the combo and
    // the profile list. The cache is not reset while the profile flag is off, so coming back to
    // the same type skips the reload.
    if (flag(u"B_HAS_PROFILE") && type != m_lastProfileType) {
        m_lastProfileType = type;
        ui::runAction(this, [this] { RefreshProfileStandards(); });
    }
}

void TfrmSpec::RefreshProfileStandards()
{
    const db::DataSet& level = m_dm.dsetLevelSpec;
    const db::Value type = level.fieldValue(u"FK_ELEMENTTYPE_ID");
    fillKeyCombo(*m_profileStandard, m_dm.Context().common->qry,
                 QStringLiteral("SELECT distinct FK_STDRT_ID, CH_STDRT_SNAME from RV06_PROFILE_MAIN WHERE "
                                "FK_ELEMENTTYPE_ID = :FK_ELEMENTTYPE_ID"),
                 {type}, common::CurrentKey(level, u"FK_STDRT_PROFILE_ID", -1));
    // Forgetting the cached profile makes the next ProfileMoved reload class standards, even when
    // the same profile becomes current again.
    m_classProfile = -1;
    m_dm.OpenProfiles(type, comboKey(*m_profileStandard));
    if (level.fieldValue(u"FK_PROFILE_ID").hasValue())
        m_dm.dsetProfileMain.locate(u"FK_PROFILE_ID", level.fieldValue(u"FK_PROFILE_ID"));
}

void TfrmSpec::ProfileMoved()
{
    if (m_classBox->isHidden() || !m_dm.dsetProfileMain.isOpen())
        return;
    const qint64 profile = common::CurrentKey(m_dm.dsetProfileMain, u"FK_PROFILE_ID", -1);
    // The same profile as the last load keeps the class combo as it is.
    if (profile == m_classProfile)
        return;
    m_classProfile = profile;
    ui::runAction(this, [this] { RefreshClassStandards(); });
}

void TfrmSpec::RefreshClassStandards()
{
    const db::DataSet& level = m_dm.dsetLevelSpec;
    // A profile of -1 or 0 is sent as a null parameter.
    const db::Value profile = m_classProfile > 0 ? db::Value(m_classProfile) : db::Value::null();
    fillKeyCombo(*m_classStandard, m_dm.Context().common->qry,
                 QStringLiteral("SELECT distinct FK_STDRT_ID, CH_STDRT_SNAME from RV06_CLASS0 where "
                                "FK_PROFILE_ID = :FK_PROFILE_ID"),
                 {profile}, level.isOpen() ? common::CurrentKey(level, u"FK_STDRT_CLASS0_ID", -1) : -1);
    m_dm.OpenClasses(profile, comboKey(*m_classStandard));
    if (level.hasCurrentRow() && level.fieldValue(u"FK_CLASS0_ID").hasValue())
        m_dm.dsetClass0.locate(u"FK_CLASS0_ID", level.fieldValue(u"FK_CLASS0_ID"));
}

void TfrmSpec::ProfileStandardChosen()
{
    // The profiles reopen for the row's type under the newly chosen standard; no profile is
    // located afterwards.
    m_dm.OpenProfiles(m_dm.dsetLevelSpec.fieldValue(u"FK_ELEMENTTYPE_ID"), comboKey(*m_profileStandard));
}

void TfrmSpec::ClassStandardChosen()
{
    m_dm.OpenClasses(m_dm.dsetProfileMain.hasCurrentRow() ? m_dm.dsetProfileMain.fieldValue(u"FK_PROFILE_ID")
                                                          : db::Value::null(),
                     comboKey(*m_classStandard));
}

// --- Formulas --------------------------------------------------------------------------------------------------------

// Evaluated once per change: on leaving the edit, or before an explicit save while the edit still has the focus.
void TfrmSpec::FormulaEditLeft(QLineEdit* edit)
{
    if (!m_dm.dsetLevelSpec.isEditing() || !m_dirtyFormulas.contains(edit))
        return;
    // The edit is removed before the length check, so a text that is too long is reported once per
    // change.
    m_dirtyFormulas.removeAll(edit);
    if (!CheckFormulaLength(edit->text()))
        return;
    // The HelpKeyword property names the value field. A formula that gives no value stores null.
    const QString valueField = edit->property("HelpKeyword").toString();
    const std::optional<db::Decimal> value = ComputeExpression(m_dm, edit->text());
    m_dm.dsetLevelSpec.setFieldValue(valueField, value ? db::Value(*value) : db::Value::null());
    // Each stored value is followed by a mass recalculation.
    m_actions.execute(m_computeMassAction);
}

void TfrmSpec::acMakeFormulaExecute(QLineEdit* edit)
{
    if (!m_issue.writable || !m_dm.dsetLevelSpec.hasCurrentRow())
        return;
    // Dropping the edit from the dirty list means leaving it afterwards does not evaluate it again
    // over the editor's result.
    m_dirtyFormulas.removeAll(edit);
    // The text field is the object name after the "DBEditEh" prefix; for example, "DBEditEhABC"
    // gives "ABC".
    const QString textField = edit->objectName().mid(QStringLiteral("DBEditEh").size());
    ShowFormulaEditor(m_dm, textField, edit->property("HelpKeyword").toString(), this, m_execDialog);
    if (m_dm.dsetLevelSpec.isEditing())
        m_actions.execute(m_computeMassAction);
}

void TfrmSpec::RefreshMassLabel()
{
    m_massFormula->setText(m_dm.MassFormulaText());
}

// --- Pictures --------------------------------------------------------------------------------------------------------

void TfrmSpec::ShowPicture()
{
    const db::DataSet& level = m_dm.dsetLevelSpec;
    // A picture is decoded only while the images page is current and a row exists.
    if (m_pages->currentWidget() != m_imagesPage || !level.hasCurrentRow()) {
        m_picture->clear();
        return;
    }
    vn::Result<QImage> image = ui::LoadPictureFromBlob(level.fieldValue(u"BL_IMAGE").toBytes());
    const bool shown = image.ok() && !image->isNull();
    if (shown) {
        // The area is at least 200x150; for example, a 120x90 label still gets a 200x150 image,
        // scaled with its aspect ratio kept.
        const QSize area = m_picture->size().expandedTo(QSize(200, 150));
        m_picture->setPixmap(QPixmap::fromImage(*image).scaled(area, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    } else {
        m_picture->clear();
    }
    m_noPicture->setVisible(!shown);
    // Size and quality are shown only right after a picture is stored.
    m_imageInfo->clear();
}

void TfrmSpec::InsertImageFromClipboard()
{
    const QImage image = QApplication::clipboard()->image();
    // A clipboard without an image reports an error and leaves the stored picture as it is.
    if (image.isNull()) {
        common::ErrorBox(kUnknownImageText);
        return;
    }
    // The JPEG quality comes from the slider.
    StorePicture(ui::GraphicToJPEG(image, m_imageQuality->value()));
}

void TfrmSpec::InsertImageFromFile()
{
    // When m_chooseFile is set, it replaces the dialog. Cancelling either one gives an empty name.
    const QString file =
        m_chooseFile ? m_chooseFile()
                     : QFileDialog::getOpenFileName(
                           this, QStringLiteral("Выберите изображение детали"), QString(),
                           QStringLiteral("Все поддерживаемые типы изображений (*.jpg *.jpeg *.bmp);;JPEG Image File "
                                          "(*.jpg);;JPEG Image File (*.jpeg);;Bitmaps (*.bmp)"));
    if (file.isEmpty())
        return;
    const QString suffix = QFileInfo(file).suffix().toLower();
    // The format is chosen from the suffix alone. For example, "a.JPEG" lowers to "jpeg" and reads
    // as JPEG, while "a.png" gets nullptr and an error.
    const char* format = suffix == QLatin1String("bmp")                                      ? "BMP"
                         : suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg") ? "JPEG"
                                                                                             : nullptr;
    QImage image;
    if (format) {
        QImageReader reader(file, format);
        image = reader.read();
    }
    // A file of another kind, or one that does not read, leaves the stored picture as it is.
    if (image.isNull()) {
        common::ErrorBox(kUnknownImageText);
        return;
    }
    StorePicture(ui::GraphicToJPEG(image, m_imageQuality->value()));
}

void TfrmSpec::StorePicture(const QByteArray& jpeg)
{
    // A read-only issue or a missing row stores nothing and shows no size.
    if (!m_issue.writable || !m_dm.dsetLevelSpec.hasCurrentRow())
        return;
    // On failure the error is shown and the old picture stays on screen; the new size is still
    // shown below.
    if (vn::Status stored = m_dm.SetPicture(jpeg); !stored) {
        common::ErrorBox(stored.error());
    } else {
        vn::Result<QImage> image = ui::LoadPictureFromBlob(jpeg);
        if (image.ok() && !image->isNull()) {
            const QSize area = m_picture->size().expandedTo(QSize(200, 150));
            m_picture->setPixmap(
                QPixmap::fromImage(*image).scaled(area, Qt::KeepAspectRatio, Qt::SmoothTransformation));
            m_noPicture->setVisible(false);
        } else {
            m_picture->clear();
            m_noPicture->setVisible(true);
        }
    }
    ShowImageInfo(jpeg.size());
}

void TfrmSpec::ShowImageInfo(qsizetype bytes)
{
    // Bytes are shown as rounded kilobytes; for example, 1536 bytes is 1.5, which lround makes "2
    // кб".
    m_imageInfo->setText(QStringLiteral("Новый размер: ") +
                         QString::number(std::lround(static_cast<double>(bytes) / 1024.0)) +
                         QStringLiteral(" кб Качество JPEG=") + QString::number(m_imageQuality->value()));
}

} // namespace bom
