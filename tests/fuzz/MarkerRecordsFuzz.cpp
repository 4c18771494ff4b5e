// The record readers of the marker objects, the document base and the settings:
// contour point and point lists (in floats and in doubles), the marker text, its path
// and the text lists, the summary, the index table of a body, the print record, the
// settings record, the cut information, the scale, linked-block and general plot
// option records, and the marker options with the display and print flags.
//
// The input and the round trip are those of every record target (RecordRoundTrip.h).
#include "tests/Laybook/FakeTextMetrics.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/TextPathFixture.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/RecordRoundTrip.h"

#include "KivCore/app/KivApplication.h"
#include "KivCore/core/Exceptions.h"
#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/cutting/CutInfoObject.h"
#include "Laybook/io/Table_Index.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/document/DbDocument.h"
#include "Laybook/marker/document/Impression.h"
#include "Laybook/marker/settings/GeneralPlotOptions.h"
#include "Laybook/marker/settings/LinkedBlockObject.h"
#include "Laybook/marker/settings/MarkerOptions.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/marker/settings/PrefDisplayPrint.h"
#include "Laybook/marker/settings/ScaleObject.h"
#include "Laybook/marker/text/TextObject.h"
#include "Laybook/marker/text/TextObjectIter.h"
#include "Laybook/marker/text/TextRecords.h"
#include "Laybook/pattern/objects/Objet_KIV.h"
#include "Laybook/pattern/text/PathLayout.h"

#include <QDateTime>

#include <functional>
#include <memory>
#include <vector>

using namespace KivSystem;
using LaybookTest::Reading;
using LaybookTest::recordBytes;

namespace {

using Reader = KivFuzz::RecordReader;

// QDataStream keeps its first error until it is reset, so one test after a complete read also
// catches a failure in an earlier field, such as a record that ends halfway through. The readers
// ask this before they write anything back.
bool entier(QDataStream const& stream)
{
    return stream.status() == QDataStream::Ok;
}

// Runs the writer on a stream of its own and returns the bytes it produced. The readers use it to
// turn an object they have just read into a record again, apart from the input stream.
template <class Writer>
QByteArray ecrire(Writer write)
{
    return recordBytes(write);
}

// Mostly neighbouring pairs, such as 310 and 309 or 180 and 179, so that a reader which branches
// on one of these versions is run on both sides of the step. All the values fit the short that the
// read methods take.
std::vector<int> const k_Versions_Point
    = {5000, 4999, 4590, 4589, 4150, 310, 309, 270, 269, 195, 194, 190, 189, 180, 179};

// A punch point with its own shape record.
CDbMarkPointObject pointExemple()
{
    // The punch record is allocated here and travels as a raw pointer in the returned point.
    // Whoever receives the point has to free it: Point does so for a single point, and Liste for
    // points appended to its list.
    CDbMarkPointObject p;
    p.x = 1.5;
    p.y = -2;
    p.Type_Vecteur = 1;
    p.Caracteristique = 6;
    p.Punch = LIB_Nouveau_Punch_Carac();
    p.Punch->Etendue_1 = 1.0f;
    return p;
}

// A point read aside frees the punch record it made for itself.
struct Point
{
    // Deleting a null Punch does nothing, so a point without a punch needs no test. A Point must
    // not be copied, since both copies would delete the same record.
    ~Point() { delete point.Punch; }
    CDbMarkPointObject point;
};

// A list that frees its points' punch records with it.
struct Liste
{
    Liste() : liste(Nouvelle_Liste_De_N_Vecteurs(0)) {}
    // Runs on every way out of a scope, so the list is released after an early return for a bad
    // stream and also when an exception leaves the read.
    ~Liste() { Detruire_Liste_De_Vecteurs(&liste); }
    CDbVecteursObjectTable* liste;
};

// Builds the reader for a single contour point. The flag is captured by value because the lambdas
// outlive this call inside the static list of readers. The same flag goes to write and read, so
// the seed has the coordinate width that the reader expects.
Reader pointReader(char const* name, bool doubles)
{
    return {name, k_Versions_Point,
            [doubles](QDataStream& s) {
                Point p{pointExemple()};
                p.point.write(s, 5000, doubles);
            },
            [doubles](QDataStream& s, int version, QByteArray& ecrit) {
                Point p;
                p.point.read(s, short(version), doubles);
                // False leaves ecrit untouched: a point cut short has no complete content to write
                // back.
                if (!entier(s))
                    return false;
                // The point goes out as version 5000 whatever version it came in as. One read as
                // version 179, for instance, is written with the 5000 layout, so the bytes written
                // can differ from those read even when the read went well.
                ecrit = ecrire([&](QDataStream& o) { p.point.write(o, 5000, doubles); });
                return true;
            }};
}

// The list record: an int16 count, then the points (a punch and a notch).
void ecrireListe(QDataStream& s, bool doubles)
{
    // The list takes over the punch made by pointExemple() and frees it at the end of this
    // function. The second point is a notch and is given no punch, so the seed covers a point with
    // that record and one without.
    Liste l;
    l.liste->getPointObjectTable().append(pointExemple());
    CDbMarkPointObject notch;
    notch.Caracteristique = 2;
    notch.Direction_Notch_Y = 1.0f;
    l.liste->getPointObjectTable().append(notch);
    l.liste->write(s, 5000, doubles);
}

// Works as pointReader does, but on a whole list: the read fills a list that starts with no
// points, and the result is written back as version 5000 in the same coordinate width.
Reader listReader(char const* name, bool doubles)
{
    return {name, k_Versions_Point, [doubles](QDataStream& s) { ecrireListe(s, doubles); },
            [doubles](QDataStream& s, int version, QByteArray& ecrit) {
                Liste l;
                l.liste->read(s, short(version), doubles);
                if (!entier(s))
                    return false;
                ecrit = ecrire([&](QDataStream& o) { l.liste->write(o, 5000, doubles); });
                return true;
            }};
}

// Starts from the same seed as the plain list but reads it with readPieceGrandeur, which hands
// back its list through a pointer that starts null. The list is destroyed at once and the answer
// is always false, so this reader exercises the read alone and offers no bytes to compare.
Reader pieceSizeListReader(char const* name, bool doubles)
{
    return {name, k_Versions_Point, [doubles](QDataStream& s) { ecrireListe(s, doubles); },
            [doubles](QDataStream& s, int version, QByteArray&) {
                CDbVecteursObjectTable* liste = nullptr;
                CDbVecteursObjectTable::readPieceGrandeur(s, short(version), doubles, &liste);
                Detruire_Liste_De_Vecteurs(&liste);
                return false;
            }};
}

// Two lines of different length, an angle and a curved path give the seed something in each of
// these fields. The callers keep chemin alive until the text is gone, and a new caller should keep
// that order.
std::unique_ptr<CDbTextObject> texteExemple(LaybookTest::CurvedPath const& chemin)
{
    std::unique_ptr<CDbTextObject> texte(new CDbTextObject());
    texte->Work_Section = 1;
    texte->Centre.x = 10;
    texte->Centre.y = 20;
    texte->Angle = 45;
    texte->Set_Les_Lignes({QStringLiteral("AB"), QStringLiteral("C")});
    texte->setPath(chemin.forwards());
    return texte;
}

// Writes an int16 count and then the texts in order, so a list of two gives the count 2 followed
// by two text records. The slots are untyped pointers and are cast without a test: each has to
// hold a CDbTextObject, never null.
void ecrireListeTextes(QDataStream& s, t_NIntListe_Indicee<void*>& liste, short version)
{
    s << qint16(liste.Get_Nb_Elements());
    for (long i = 0; i < liste.Get_Nb_Elements(); ++i)
        static_cast<CDbTextObject const*>(liste[i])->write(s, version);
}

// A body that holds nothing but its index table; the table ends with the position it
// starts at.
QByteArray corpsIndex(t_Table_Index const& table)
{
    // The table is written to a stream of its own. The seed and the round trip both come through
    // here, so the start position recorded at the end of the table is counted the same way in
    // both.
    return ecrire([&](QDataStream& o) { table.write(o); });
}

// The settings as the process made them, copied for each read: a default
// construction would set the library's shared tables again.
CDbMarkerShareGlobales const& reglagesDeBase()
{
    // Made on the first call and kept for the rest of the process. LLVMFuzzerInitialize makes that
    // call before any input is read, and the reader of the settings works on a copy, so what one
    // input changes does not reach the next.
    static const CDbMarkerShareGlobales reglages;
    return reglages;
}

// Built once, then shared by the seeds and the fuzzing runs. An entry gives a name, the versions
// to read, a writer for the seed and a reader. The reader returns true only when it has filled
// ecrit; where the record cannot be written back it returns false.
std::vector<Reader> const& readers()
{
    static const std::vector<Reader> list = {
        pointReader("contour point", false),
        pointReader("contour point in doubles", true),
        listReader("point list", false),
        listReader("point list in doubles", true),
        pieceSizeListReader("point list of a piece size", false),
        pieceSizeListReader("point list of a piece size in doubles", true),
        {"marker text",
         {5000, 4999, 300, 299},
         [](QDataStream& s) {
             // Declared before the text, so the path is destroyed after the temporary text that
             // was given its objects.
             LaybookTest::CurvedPath chemin;
             texteExemple(chemin)->write(s, 5000);
         },
         [](QDataStream& s, int version, QByteArray& ecrit) {
             CDbTextObject texte;
             texte.read(s, short(version));
             if (!entier(s))
                 return false;
             ecrit = ecrire([&](QDataStream& o) { texte.write(o, 5000); });
             return true;
         }},
        {"marker text path",
         {5000},
         [](QDataStream& s) {
             LaybookTest::CurvedPath chemin;
             writePath(s, 5000, chemin.forwards());
         },
         [](QDataStream& s, int version, QByteArray& ecrit) {
             QList<t_Objet_KIV*> chemin = readPath(s, version);
             bool const lu = entier(s);
             // The path is a list of raw pointers, so it has to be written back before
             // destroyTextPath() frees the objects. The destruction happens whether or not the
             // read succeeded, because a read that stops early may already have created some of
             // them.
             if (lu)
                 ecrit = ecrire([&](QDataStream& o) { writePath(o, 5000, chemin); });
             destroyTextPath(chemin);
             return lu;
         }},
        {"text list, created",
         {5000, 4999, 300, 299},
         [](QDataStream& s) {
             LaybookTest::CurvedPath chemin;
             t_NIntListe_Indicee<void*>* liste = Nouvelle_Liste_De_N_Textes(2);
             (*liste)[0] = texteExemple(chemin).release();
             (*liste)[1] = new CDbTextObject();
             ecrireListeTextes(s, *liste, 5000);
             CDbTextObject::Detruire_Liste_De_Textes(&liste);
         },
         [](QDataStream& s, int version, QByteArray& ecrit) {
             t_NIntListe_Indicee<void*>* liste = nullptr;
             readAndCreateTextList(s, short(version), &liste);
             // The null test matters as much as the stream status, because ecrireListeTextes()
             // takes the list by reference and the pointer is dereferenced for it.
             bool const lu = entier(s) && liste != nullptr;
             if (lu)
                 ecrit = ecrire([&](QDataStream& o) { ecrireListeTextes(o, *liste, 5000); });
             CDbTextObject::Detruire_Liste_De_Textes(&liste);
             return lu;
         }},
        {"text list, given",
         {5000, 4999},
         [](QDataStream& s) {
             t_NIntListe_Indicee<void*>* liste = Nouvelle_Liste_De_N_Textes(1);
             (*liste)[0] = new CDbTextObject();
             ecrireListeTextes(s, *liste, 5000);
             CDbTextObject::Detruire_Liste_De_Textes(&liste);
         },
         [](QDataStream& s, int version, QByteArray&) {
             // Room for three texts; the record may hold fewer, so nothing is written back.
             t_NIntListe_Indicee<void*>* liste = Nouvelle_Liste_De_N_Textes(3);
             // The list is a bare pointer, so an exception from the read would leak it. It is
             // destroyed here and the exception passed on unchanged, leaving the caller to see the
             // same failure.
             try {
                 readTextList(s, short(version), liste);
             } catch (...) {
                 CDbTextObject::Detruire_Liste_De_Textes(&liste);
                 throw;
             }
             CDbTextObject::Detruire_Liste_De_Textes(&liste);
             return false;
         }},
        {"summary",
         {5000, 4999},
         [](QDataStream& s) {
             SummaryInfo resume;
             resume.Mots_Cles = QStringLiteral("K");
             // A fixed date rather than the current time keeps the seed identical from one run to
             // the next.
             resume.Date = QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6));
             resume.Commentaires = QStringLiteral("C");
             resume.write(s, 5000, nullptr, false);
         },
         [](QDataStream& s, int version, QByteArray& ecrit) {
             SummaryInfo resume;
             resume.read(s, version);
             if (!entier(s))
                 return false;
             ecrit = ecrire([&](QDataStream& o) { resume.write(o, 5000, nullptr, false); });
             return true;
         }},
        {"index table",
         {5000},
         [](QDataStream& s) {
             t_Table_Index table;
             table.index(1, 40);
             table.index(2, 44);
             table.index(3, 48);
             QByteArray const corps = corpsIndex(table);
             // Copies the bytes as they are. Streaming the QByteArray with << would put its length
             // in front, and the record would no longer be just the body.
             s.writeRawData(corps.constData(), int(corps.size()));
         },
         [](QDataStream& s, int, QByteArray& ecrit) {
             t_Table_Index table;
             table.read(s);
             if (!entier(s))
                 return false;
             ecrit = corpsIndex(table);
             // The reader takes its bytes from the end of the body, not up to it.
             s.skipRawData(int(s.device()->bytesAvailable()));
             return true;
         }},
        {"print record",
         {5000, 4501, 4500},
         [](QDataStream& s) {
             t_Impression impression;
             // The seed gets a default configuration before it is saved. The reader below does not
             // make one, so what it saves again comes from the constructor and from Charger().
             impression.Creer_Defaut_Conf();
             impression.Enregistrer(s);
         },
         [](QDataStream& s, int version, QByteArray& ecrit) {
             t_Impression impression;
             impression.Charger(s, short(version));
             if (!entier(s))
                 return false;
             ecrit = ecrire([&](QDataStream& o) { impression.Enregistrer(o); });
             return true;
         }},
        {"settings",
         {5000},
         [](QDataStream& s) { s << reglagesDeBase(); },
         [](QDataStream& s, int, QByteArray& ecrit) {
             // Starts from the shared settings, so a field that the record does not set keeps the
             // same value for every input.
             CDbMarkerShareGlobales reglages(reglagesDeBase());
             s >> reglages;
             if (!entier(s))
                 return false;
             ecrit = ecrire([&](QDataStream& o) { o << reglages; });
             return true;
         }},
        {"cut information",
         {401, 400},
         [](QDataStream& s) {
             CDbCutInfoObject info;
             CDbMarkPointObject debut;
             debut.x = 1;
             CDbMarkPointObject arret;
             arret.x = 4;
             // One piece running from x = 1 to x = 4, so the seed has a piece as well as a start
             // index. This record has version numbers of its own: it is written as 401 where the
             // others use 5000.
             info.Ajouter_Morceau(debut, arret);
             info.Index_Depart = 3;
             info.write(s, 401);
         },
         [](QDataStream& s, int version, QByteArray& ecrit) {
             CDbCutInfoObject info;
             info.read(s, short(version));
             if (!entier(s))
                 return false;
             ecrit = ecrire([&](QDataStream& o) { info.write(o, 401); });
             return true;
         }},
        {"scale",
         {5000},
         [](QDataStream& s) {
             CDbScaleObject echelle;
             echelle.write(s, 5000);
         },
         [](QDataStream& s, int, QByteArray& ecrit) {
             CDbScaleObject echelle;
             // The read takes no version, though the write does, so 5000 is the one version listed
             // and the reader leaves its version parameter unnamed.
             echelle.read(s);
             if (!entier(s))
                 return false;
             ecrit = ecrire([&](QDataStream& o) { echelle.write(o, 5000); });
             return true;
         }},
        {"linked block",
         {5000, 4999},
         [](QDataStream& s) {
             CDbLinkedBlockObject bloc;
             bloc.write(s, 5000);
         },
         [](QDataStream& s, int version, QByteArray& ecrit) {
             CDbLinkedBlockObject bloc;
             bloc.read(s, short(version));
             if (!entier(s))
                 return false;
             ecrit = ecrire([&](QDataStream& o) { bloc.write(o, 5000); });
             return true;
         }},
        {"general plot options",
         {5000},
         [](QDataStream& s) { CDbGeneralPlotOptions().write(s); },
         [](QDataStream& s, int, QByteArray& ecrit) {
             CDbGeneralPlotOptions options;
             options.read(s);
             if (!entier(s))
                 return false;
             ecrit = ecrire([&](QDataStream& o) { options.write(o); });
             return true;
         }},
        {"marker options",
         {5000},
         [](QDataStream& s) { s << CDbMarkerOptions(); },
         [](QDataStream& s, int, QByteArray& ecrit) {
             CDbMarkerOptions options;
             s >> options;
             if (!entier(s))
                 return false;
             ecrit = ecrire([&](QDataStream& o) { o << options; });
             return true;
         }},
        {"display and print flags",
         {5000},
         [](QDataStream& s) { s << CDbPrefDisplayPrint(); },
         [](QDataStream& s, int, QByteArray& ecrit) {
             CDbPrefDisplayPrint drapeaux;
             s >> drapeaux;
             if (!entier(s))
                 return false;
             ecrit = ecrire([&](QDataStream& o) { o << drapeaux; });
             return true;
         }},
    };
    return list;
}

// The seeds come from the same list that the fuzzing runs use, so a record added to readers() gets
// its seed without further work.
QList<QByteArray> seeds()
{
    return KivFuzz::recordSeeds(readers());
}

} // namespace

// libFuzzer calls this once, before the first input. The order counts: isolation comes before the
// application exists, the language is set before any record is read, and the shared settings are
// created before the base copy is taken. The application is never deleted, so it lasts as long as
// the process.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    KivFuzz::isolate();
    auto* app = new KivApplication(KivFuzz::appArgc(), KivFuzz::appArgv(**argv));
    // Old strings are decoded with a language chosen here, never by asking.
    app->setLocaleForCompat(1);
    CDbMarkerShareGlobales::instance();
    reglagesDeBase();
    KivFuzz::writeSeeds(*argc, *argv, seeds());
    return 0;
}

// Called once for each input, with data that is valid only during the call. The readers were
// already built while the seeds were made, so the first input does not pay for that.
extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    return KivFuzz::fuzzRecord(readers(), data, size);
}
