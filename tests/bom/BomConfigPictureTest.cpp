// The configuration of the issue and the element's picture.
#include "BomFixture.h"
#include "ui/DbGrid.h"
#include "ui/Pictures.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QRandomGenerator>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>

namespace {

using bom::TfrmSpec;

// Fixture for the issue's configuration. Its helpers read back what the spec frame shows and what
// the RISSUED row stores.
class SpecConfigTest : public BomFixture {
protected:
    // What the configuration shows, as "field:title" for the flag and force columns shown, then the groups shown.
    static QString layout(TfrmSpec& frame)
    {
        QStringList shown;
        // Only flag columns (B_) and force columns (CH_FORCE) that the grid shows are counted.
        // B_ADDTOSPECDETAIL also carries the last line of its caption, because its title differs
        // by configuration, for example "Эскиз" or "Включать в ведомость".
        for (const ui::GridColumn& column : frame.LevelGrid().columns()) {
            if ((column.field.startsWith(QLatin1String("B_")) || column.field.startsWith(QLatin1String("CH_FORCE"))) &&
                frame.LevelGrid().isColumnVisible(column.field))
                shown << column.field + (column.field == QLatin1String("B_ADDTOSPECDETAIL")
                                             ? QStringLiteral(":") + column.caption.section(u'\n', -1)
                                             : QString());
        }
        // Groups follow the columns in a fixed order, so the whole layout can be compared as one
        // space-joined string.
        for (const char* box : {"gbIncludeGData", "gbForces", "gbIncludeStatement"}) {
            // isHidden reflects only whether the group box itself was hidden, so the answer does
            // not depend on whether the frame is on screen.
            if (!frame.findChild<QGroupBox*>(QString::fromLatin1(box))->isHidden())
                shown << QString::fromLatin1(box);
        }
        return shown.join(u' ');
    }
    static void choose(TfrmSpec& frame, const QString& code)
    {
        // The code is looked up in the item data. A code the combo lacks gives findData -1, and
        // that index clears the selection.
        frame.ConfigCombo().setCurrentIndex(frame.ConfigCombo().findData(code));
    }
    QString stored(qint64 issue) const
    {
        // coalesce turns a NULL configuration into "-", which sets an issue with none apart from
        // one holding an empty code.
        return column(QStringLiteral("select coalesce(FK_CONFIG_ID, '-') from RISSUED where ID = :I"), {issue})
            .value(0);
    }
};

TEST_F(SpecConfigTest, TheConfigurationDecidesTheColumnsAndGroups)
{
    TfrmSpec& frame = ivanov->show(kIssue);
    EXPECT_EQ(frame.SpecConfig(), QStringLiteral("JBK"));
    EXPECT_EQ(frame.ConfigCombo().currentText(), QStringLiteral("Железобетонные конструкции"));
    struct Case {
        QString code;
        QString layout;
    };
    // Each choice reshapes the shown columns and groups, and it is written to the issue at once,
    // since stored() reads it back from the database.
    for (const Case& c :
         {Case{"MTK",
               "B_ADDTOSPECDETAIL:Включать в ведомость CH_FORCE_A CH_FORCE_N CH_FORCE_M gbForces gbIncludeStatement"},
          Case{"JBK", "B_ADDTOREFDOC B_ADDTOGDATA B_ADDTOSPECDETAIL:Эскиз gbIncludeGData"},
          Case{"ASR", "B_ADDTOREFDOC B_ADDTOGDATA B_ADDTOSPECDETAIL:Эскиз B_IS_HEADER gbIncludeGData"}}) {
        SCOPED_TRACE(c.code.toStdString());
        choose(frame, c.code);
        EXPECT_EQ(frame.SpecConfig(), c.code);
        EXPECT_EQ(layout(frame), c.layout);
        EXPECT_EQ(stored(kIssue), c.code);
    }
    EXPECT_TRUE(shownErrors().isEmpty()) << shownErrors().join(u'\n').toStdString();
}

// Viewing never writes: an issue without a configuration keeps none, and the layout stays as it was.
TEST_F(SpecConfigTest, ShowingStoresNoConfiguration)
{
    // The "-" check below shows that this issue has no configuration stored.
    constexpr qint64 kIssueWithout = 4;
    TfrmSpec& frame = ivanov->show(kIssue);
    choose(frame, QStringLiteral("MTK"));
    const QString mtk = layout(frame);
    ivanov->show(kIssueWithout);
    // With no configuration, the combo selects nothing, and the columns and groups left from MTK
    // stay rather than being reset.
    EXPECT_EQ(frame.ConfigCombo().currentIndex(), -1);
    EXPECT_EQ(stored(kIssueWithout), QStringLiteral("-"));
    EXPECT_EQ(layout(frame), mtk);
    // Showing the issue again shows its stored configuration without writing it.
    administer(QStringLiteral("update RISSUED set FK_CONFIG_ID = 'ASR' where ID = 2"));
    // The update above targets ID 2, the issue shown as kIssue. Showing it again must pick up a
    // configuration changed outside the frame.
    ivanov->show(kIssue);
    EXPECT_EQ(frame.SpecConfig(), QStringLiteral("ASR"));
    EXPECT_TRUE(layout(frame).contains(QStringLiteral("B_IS_HEADER")));
    EXPECT_TRUE(shownErrors().isEmpty()) << shownErrors().join(u'\n').toStdString();
}

// Fixture for the element picture tab. It selects the cage element and reads the stored image
// through the element's image link.
class SpecPictureTest : public BomFixture {
protected:
    db::DataSet& levelSet() const { return ivanov->dm->dsetLevelSpec; }
    // Opens the issue, picks the node Кр1 and switches the property tabs to index 1, where the
    // picture controls and labels are.
    TfrmSpec& showPictures()
    {
        TfrmSpec& frame = ivanov->show(kIssue);
        EXPECT_TRUE(pick(QStringLiteral("Кр1")));
        frame.findChild<QTabWidget*>(QStringLiteral("pcElemProp"))->setCurrentIndex(1);
        return frame;
    }
    QLabel* label(const char* name) const { return ivanov->frame->findChild<QLabel*>(QString::fromLatin1(name)); }
    // Returns "image id:blob bytes", with 0 for a missing link or blob, so "0:0" means no stored
    // picture. The left join keeps the element row even when it has no image.
    QString storedPicture() const
    {
        return column(
                   QStringLiteral("select coalesce(e.FK_IMAGE_ID, 0) || ':' || coalesce(octet_length(b.BL_IMAGE), 0) "
                                  "from R06ELEMENT e left join R06STDRTIMAGESBLOBS b on b.PK_IMAGEBL_ID = "
                                  "e.FK_IMAGE_ID where e.PK_ELEMENT_ID = :E"),
                   {kCage})
            .value(0);
    }
    // Writes a picture file: a plain one, or noise that no JPEG compresses below the limit.
    QString writeImage(const QString& name, const char* format, bool noisy = false) const
    {
        // Plain images are 120 by 80 pixels in one colour. Noisy ones are 900 by 900 random
        // pixels.
        QImage image(noisy ? 900 : 120, noisy ? 900 : 80, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        if (noisy) {
            // The fixed seed makes the noise, and therefore the JPEG size, the same on every run.
            QRandomGenerator random(7);
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x)
                    image.setPixel(x, y, random.generate());
            }
        }
        // Files go into the fixture's temporary folder, which is removed together with the
        // fixture.
        const QString path = m_files.filePath(name);
        EXPECT_TRUE(image.save(path, format));
        return path;
    }
    QTemporaryDir m_files;
};

TEST_F(SpecPictureTest, APictureFromAFileIsStoredWithTheChosenQuality)
{
    TfrmSpec& frame = showPictures();
    EXPECT_TRUE(label("lbNoImage")->isVisibleTo(&frame));
    EXPECT_EQ(storedPicture(), QStringLiteral("0:0"));
    // The extension decides the kind, without regard to case.
    for (const QString& file :
         {writeImage(QStringLiteral("cage.JPG"), "JPEG"), writeImage(QStringLiteral("cage.bmp"), "BMP")}) {
        SCOPED_TRACE(file.toStdString());
        // Quality is set before each insert, and the info label must then report it as 75.
        frame.findChild<QSlider*>(QStringLiteral("tbrImageQuality"))->setValue(75);
        // Replacing the chooser with a lambda that returns the file means no file dialog opens.
        frame.SetFileChooser([file] { return file; });
        ASSERT_TRUE(ivanov->run(action(frame, "acInsImageFromFile")));
        // Loading puts the row into edit and clears FK_IMAGE_ID, so the new picture lives only in
        // BL_IMAGE until it is saved.
        EXPECT_EQ(levelSet().state(), db::DataSet::State::Edit);
        EXPECT_FALSE(levelSet().fieldValue(u"FK_IMAGE_ID").hasValue());
        const QByteArray jpeg = levelSet().fieldValue(u"BL_IMAGE").toBytes();
        // The JPEG source and the BMP source both end up as JPEG bytes.
        EXPECT_EQ(ui::GetGraphicClassForStream(jpeg), ui::GraphicClass::Jpeg);
        // The label shows kilobytes rounded half away from zero; for example, 3584 bytes gives 3.5
        // and shows as 4.
        EXPECT_EQ(label("lbImageInfo")->text(),
                  QStringLiteral("Новый размер: %1 кб Качество JPEG=75").arg(std::lround(jpeg.size() / 1024.0)));
        EXPECT_FALSE(label("lbNoImage")->isVisibleTo(&frame));
        ASSERT_TRUE(ivanov->run(action(frame, "acSaveElemChanges")));
        // The stored blob has exactly the byte count the row held before saving.
        EXPECT_TRUE(storedPicture().endsWith(QStringLiteral(":%1").arg(jpeg.size())));
        EXPECT_NE(storedPicture(), QStringLiteral("0:0"));
    }
    // "Очистить" removes the picture.
    ASSERT_TRUE(ivanov->run(action(frame, "acInsImageEmpty")));
    ASSERT_TRUE(ivanov->run(action(frame, "acSaveElemChanges")));
    EXPECT_EQ(storedPicture(), QStringLiteral("0:0"));
    EXPECT_TRUE(label("lbNoImage")->isVisibleTo(&frame));
    EXPECT_TRUE(shownErrors().isEmpty()) << shownErrors().join(u'\n').toStdString();
}

// A file of another kind, or a picture over the limit, leaves the stored picture as it was.
TEST_F(SpecPictureTest, ARefusedPictureKeepsTheStoredOne)
{
    TfrmSpec& frame = showPictures();
    const QString good = writeImage(QStringLiteral("good.jpeg"), "JPEG");
    frame.SetFileChooser([good] { return good; });
    ASSERT_TRUE(ivanov->run(action(frame, "acInsImageFromFile")));
    ASSERT_TRUE(ivanov->run(action(frame, "acSaveElemChanges")));
    // This value holds the good JPEG's stored picture, which every refused attempt below must
    // leave unchanged.
    const QString before = storedPicture();

    const QString png = writeImage(QStringLiteral("cage.png"), "PNG");
    frame.SetFileChooser([png] { return png; });
    // A .png file is refused with the undetermined-format error, and the row stays in browse
    // rather than entering edit.
    dialogs.expectError(QStringLiteral("Формат изображения неопределен"));
    ASSERT_TRUE(ivanov->run(action(frame, "acInsImageFromFile")));
    dialogs.verify();
    EXPECT_EQ(levelSet().state(), db::DataSet::State::Browse);

    const QString noisy = writeImage(QStringLiteral("noise.bmp"), "BMP", true);
    // At quality 100, the 900 by 900 random pixels compress to a JPEG over the size limit.
    frame.findChild<QSlider*>(QStringLiteral("tbrImageQuality"))->setValue(100);
    frame.SetFileChooser([noisy] { return noisy; });
    dialogs.expectError(
        QStringLiteral("Превышен лимит на размер изображения. Попробуйте повторить с меньшим качество JPEG"));
    ASSERT_TRUE(ivanov->run(action(frame, "acInsImageFromFile")));
    dialogs.verify();
    // Unlike the format refusal, this refusal keeps the image link set. The row may still be
    // editing, so it is saved only in that case, and the stored picture must still equal the
    // earlier one.
    EXPECT_TRUE(levelSet().fieldValue(u"FK_IMAGE_ID").hasValue());
    EXPECT_TRUE(label("lbImageInfo")->text().endsWith(QStringLiteral("Качество JPEG=100")));
    if (levelSet().isEditing()) {
        ASSERT_TRUE(ivanov->run(action(frame, "acSaveElemChanges")));
    }
    EXPECT_EQ(storedPicture(), before);
    EXPECT_TRUE(shownErrors().isEmpty()) << shownErrors().join(u'\n').toStdString();
}

TEST_F(SpecPictureTest, APictureFromTheClipboard)
{
    TfrmSpec& frame = showPictures();
    // An empty clipboard holds no image, so the insert is refused with the same
    // undetermined-format error as an unknown file.
    QApplication::clipboard()->clear();
    dialogs.expectError(QStringLiteral("Формат изображения неопределен"));
    ASSERT_TRUE(ivanov->run(action(frame, "acInsImageFromClipboard")));
    dialogs.verify();
    EXPECT_EQ(levelSet().state(), db::DataSet::State::Browse);
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::red);
    // A 64 by 48 red image on the clipboard is accepted and stored once the element is saved.
    QApplication::clipboard()->setImage(image);
    ASSERT_TRUE(ivanov->run(action(frame, "acInsImageFromClipboard")));
    ASSERT_TRUE(ivanov->run(action(frame, "acSaveElemChanges")));
    EXPECT_NE(storedPicture(), QStringLiteral("0:0"));
}

} // namespace
