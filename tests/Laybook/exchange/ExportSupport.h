#pragma once

// What the export tests share: save dialogs answered from a queue of paths, the
// pieces of a placed polygon (marked outline points, internal points, links, texts)
// set by hand, and files read back whole.

#include "KivCore/app/ModalHook.h"
#include "KivCore/core/Exceptions.h"
#include "KivCore/core/SaveFile.h"
#include "Laybook/marker/links/LienObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/text/TextObject.h"
#include "Laybook/marker/text/TextObjectIter.h"
#include "tests/support/SaveTargets.h"

#include <QByteArray>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QString>
#include <QStringList>

#include <sys/resource.h>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <stdexcept>
#include <vector>

namespace LaybookTest {

// Answers every save dialog with the next path of the queue, or rejects it when the
// queue holds a null path or is empty; remembers what each dialog offered.
class SaveDialogs
{
public:
    struct Seen
    {
        QString caption;
        QStringList filters;
        QString suggested;
    };

    explicit SaveDialogs(std::deque<QString> answers = {}) : mAnswers(std::move(answers))
    {
        mPrevious = KivSystem::setModalHook([this](QDialog& dialog) { return answer(dialog); });
    }
    ~SaveDialogs() { KivSystem::setModalHook(mPrevious); }
    SaveDialogs(SaveDialogs const&) = delete;
    SaveDialogs& operator=(SaveDialogs const&) = delete;

    std::vector<Seen> const& seen() const { return mSeen; }

private:
    int answer(QDialog& dialog)
    {
        auto* files = qobject_cast<QFileDialog*>(&dialog);
        if (files == nullptr)
            throw std::runtime_error("a dialog other than a file dialog");
        mSeen.push_back({files->windowTitle(), files->nameFilters(), files->selectedFiles().value(0)});
        QString const path = mAnswers.empty() ? QString() : mAnswers.front();
        if (!mAnswers.empty())
            mAnswers.pop_front();
        if (path.isNull())
            return QDialog::Rejected;
        files->selectFile(path);
        return QDialog::Accepted;
    }

    std::deque<QString> mAnswers;
    std::vector<Seen> mSeen;
    KivSystem::ModalHook mPrevious;
};

// A pipe, a device behind a link and a link loop, made in the folder with the export's
// suffix, are no file to export to: the export run on each raises IOError with the save
// helper's reason, and the node and the folder stay as they were.
inline void expectNoSpecialTargetIsWritten(QString const& folder, QString const& suffix,
                                           std::function<void(QString const&)> const& exportTo)
{
    std::vector<KivTest::SpecialTarget> const targets = KivTest::specialTargets(folder, suffix);
    ASSERT_EQ(targets.size(), 3u);
    auto const entries = [&folder] {
        return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    };
    for (KivTest::SpecialTarget const& target : targets) {
        SCOPED_TRACE(target.what);
        QString const state = KivTest::nodeState(target.path);
        QStringList const before = entries();
        try {
            exportTo(target.path);
            ADD_FAILURE() << "no IOError";
        } catch (KivSystem::IOError const& e) {
            EXPECT_EQ(QString::fromLocal8Bit(e.what()).toStdString(), target.reason.toStdString());
        }
        EXPECT_EQ(KivTest::nodeState(target.path).toStdString(), state.toStdString());
        EXPECT_EQ(entries(), before);
    }
}

inline QByteArray readAll(QString const& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

inline void writeFile(QString const& path, QByteArray const& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("fixture: file not written");
}

// A mark on the outline point at the 0-based position: characteristic and notch
// direction, and the vector type.
inline void markOutline(KivSystem::CDbPolygone* polygon, short position, short characteristic, double dx = 0.0,
                        double dy = 0.0, short vectorType = 1)
{
    KivSystem::CDbMarkPointObject& point = (*polygon->Liste_Vect_Contour[0])[position];
    point.Caracteristique = characteristic;
    point.Direction_Notch_X = static_cast<float>(dx);
    point.Direction_Notch_Y = static_cast<float>(dy);
    point.Type_Vecteur = vectorType;
}

inline void addInternal(KivSystem::CDbPolygone* polygon, double x, double y, short characteristic = 1)
{
    KivSystem::CDbMarkPointObject point;
    point.x = x;
    point.y = y;
    point.Type_Vecteur = 1;
    point.Caracteristique = characteristic;
    polygon->Liste_Vect_Internes->push_back(point);
}

// Ends are 1-based, each on the outline or among the internal points.
inline void addLink(KivSystem::CDbPolygone* polygon, short kind, short from, bool fromOutline, short to,
                    bool toOutline)
{
    KivSystem::CDbLienObject link;
    link.Sorte = kind;
    link.Index_V1 = from;
    link.V1_Sur_Contour = fromOutline;
    link.Index_V2 = to;
    link.V2_Sur_Contour = toOutline;
    short code = 0;
    KivSystem::Ajoute_Sur_Liste_De_Liens(polygon->Liens, link, &code);
    if (code != 0)
        throw std::runtime_error("fixture: link not added");
}

// A block of the size given around the centre, in the letter size, appended to the
// polygon's texts.
inline KivSystem::CDbTextObject* addText(KivSystem::CDbPolygone* polygon, QStringList const& lines, double cx = 0.0,
                                         double cy = 0.0, double width = 1.0, double height = 1.0,
                                         short letterSize = 18)
{
    auto* text = new KivSystem::CDbTextObject();
    text->Lignes = lines;
    text->Centre.x = cx;
    text->Centre.y = cy;
    text->Largeur_Bloc = width;
    text->Hauteur_Bloc = height;
    text->Taille_Lettre = letterSize;
    KivSystem::Mk_Ajouter_Texte_A_Liste_De_Texte(polygon->Textes, text, false);
    return text;
}

// A file-size limit stands in for a full disk: the write fails the way it would.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        KivSystem::ignoreFileSizeSignal();
        getrlimit(RLIMIT_FSIZE, &mPrevious);
        rlimit limited = mPrevious;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &mPrevious); }
    FileSizeLimit(FileSizeLimit const&) = delete;
    FileSizeLimit& operator=(FileSizeLimit const&) = delete;

private:
    rlimit mPrevious{};
};

} // namespace LaybookTest
