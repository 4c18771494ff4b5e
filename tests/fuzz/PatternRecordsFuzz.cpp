// The record readers of the pattern layer: point, grain line, notch table, link,
// mirror, seam and seam corner, contour and internal dart, pleat, shirring, the
// text with and without its lines, and the whole group. Each reads into a fresh
// owner as the group reader would make it: a small piece with an outline, internal
// points and free points; the group record into a new piece.
//
// The input and the round trip are those of every record target (RecordRoundTrip.h);
// records of older versions are read only because their objects may wait for the
// outline reader to finish them.
#include "tests/Laybook/FakeTextMetrics.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/PatternFixtures.h"
#include "tests/Laybook/TextPathFixture.h"
#include "tests/Laybook/pattern/darts/ContourDartFixture.h"
#include "tests/Laybook/pattern/darts/DartFixture.h"
#include "tests/Laybook/pattern/pleats/PleatFixture.h"
#include "tests/Laybook/pattern/pleats/PleatRingFixture.h"
#include "tests/Laybook/pattern/seams/SeamFixture.h"
#include "tests/Laybook/pattern/seams/SeamRecordFixture.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/RecordRoundTrip.h"

#include "KivCore/app/KivApplication.h"
#include "KivCore/core/Exceptions.h"
#include "KivCore/core/Utility.h"
#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/pattern/darts/Pince_Contour.h"
#include "Laybook/pattern/darts/Pince_Interne.h"
#include "Laybook/pattern/grading/Grad_Reguliere.h"
#include "Laybook/pattern/grading/Gradation.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/links/Trait_Info.h"
#include "Laybook/pattern/mirrors/Miroir.h"
#include "Laybook/pattern/notches/Notch.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Droit_Fil.h"
#include "Laybook/pattern/pleats/Pli.h"
#include "Laybook/pattern/pleats/Shirring.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/pattern/seams/Coin_Couture.h"
#include "Laybook/pattern/seams/Couture.h"
#include "Laybook/pattern/text/Texte_KIV.h"

#include <functional>
#include <memory>
#include <vector>

using namespace KivSystem;
using LaybookTest::PatternFixture;
using LaybookTest::Reading;
using LaybookTest::recordBytes;

namespace {

using Reader = KivFuzz::RecordReader;

// One check after a whole read is enough: QDataStream keeps its first error until it is reset, so
// a short read in any field still shows here. Bytes left over after the record are no error.
bool entier(QDataStream const& stream)
{
    return stream.status() == QDataStream::Ok;
}

// The type of the callable is a template parameter, so each lambda below is passed on as it is.
// They capture their locals by reference and are called while those locals still live.
template <class Writer>
QByteArray ecrire(Writer write)
{
    return recordBytes(write);
}

// An identifier of a given value, as a record gives it.
CDbID idOf(qint32 value)
{
    // The value is written as a qint32 and read back through CDbID::read, so the identifier is
    // built by the same decoding that a record's identifiers go through.
    Reading r(recordBytes([&](QDataStream& s) { s << value; }));
    return CDbID::read(r.stream);
}

// A punch point with an irregular grading and a kept section: most of the record.
std::unique_ptr<t_Point_KIV> pointExemple()
{
    std::unique_ptr<t_Point_KIV> p(Nouveau_Vecteur_Objet());
    *p = t_Point2D(1.5, -2);
    p->Type_Vecteur = 1;
    p->Caracteristique = 6;
    Set_Carac_Punch(6, p.get());
    p->Gradation_Irreguliere = Nouvelle_Gradation_Irregul(3);
    // Sections are keyed by the CRC-32 of their name, not by the name itself. The group example
    // below keeps its section under the same key.
    p->Sections.insert(Utility::crc32("Other Data"), "abc");
    return p;
}

// One free point (group index 1) and an outline of four contour vectors with fixed
// identifiers 10, 15, 12 and 11, as a mirror record names them; free point 16.
struct Piece
{
    // The identifiers go by position in the ring: contour[0] gets 10, contour[1] 15, contour[2] 12
    // and contour[3] 11. ring() has to give back at least the four vectors of the corners passed
    // in, since the loop indexes all four.
    Piece()
    {
        libre = fixture.freePoint(50, 50);
        libre->Set_Num_ID(idOf(16));
        contour = PatternFixture::ring(fixture.outline({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
        qint32 const ids[] = {10, 15, 12, 11};
        for (int i = 0; i < 4; ++i)
            contour[std::size_t(i)]->Set_Num_ID(idOf(ids[i]));
    }
    // Built before the constructor's body runs, because the free point and the outline are made
    // through it. The pointers below only refer to these points; nothing in this struct deletes
    // them.
    PatternFixture fixture;
    t_Point_KIV* libre = nullptr;
    std::vector<t_Point_KIV*> contour;
};

// A link whose curve goes with it.
struct Lien
{
    // The body runs before the member is destroyed, so the link is still whole when its curve is
    // taken off. The test for null is needed for a link that was never given a curve, for example
    // when its record was cut short.
    ~Lien()
    {
        if (lien.Courbe != nullptr)
            Retire_Et_Detruit_Courbe_De_Lien(&lien);
    }
    Lien_Objet lien;
};

// Fills a link between two opposite corners of the outline. The caller's link must be held by a
// Lien, as the curve allocated here is released by that destructor.
void lienExemple(Lien_Objet& lien, Piece const& piece)
{
    L_Set_V1_V2(&lien, piece.contour[0], piece.contour[2]);
    // The curve gets the same two ends as the link, contour[0] and contour[2], with (5, -3)
    // between them. If the ends of one change, the other has to follow.
    lien.Courbe = new Courbe_Objet(piece.contour[0], t_Point2D(5, -3), piece.contour[2]);
    Calcule_Courbe(lien.Courbe);
    lien.Type = 3;
    lien.Trait->Set_Propriete_Graphique(e_Trait_Zigzag, 2, 1, 0);
}

// The axis runs from contour[0] to contour[3], identifiers 10 and 11 of Piece. The pairs mix known
// and unknown numbers: 12 is contour[2], while 13 and 14 are not among those Piece gives out, so a
// reader meets both kinds.
void miroirExemple(t_Miroir& m, Piece const& piece)
{
    m.Set_Num_ID(idOf(5));
    m.Axe_Debut = piece.contour[0];
    m.Axe_Fin = piece.contour[3];
    m.Infos_Miroir->Copier_Infos(e_Miroir_Avec_Valeur, 0.5, true, false, false);
    m.Creer_Paire_Miroir(t_Miro_ID(idOf(12)), t_Miro_ID(idOf(13)));
    // The second pair joins an identifier with its own inverse, unlike the first, which joins two
    // different numbers.
    m.Creer_Paire_Miroir(t_Miro_ID(idOf(14)), t_Miro_ID(idOf(14).Inverse()));
}

// The fixture's outline with four seams.
void quatreCoutures(SeamTest::SeamFixture& f)
{
    // Only two seams are added here, from p[2] to p[3] and from p[3] back to p[0], which closes
    // the ring; the other two come with the fixture.
    COU_Ajouter_Couture_Fin(f.gabarit, new t_Couture_Std(f.p[2], f.p[3]));
    COU_Ajouter_Couture_Fin(f.gabarit, new t_Couture_Std(f.p[3], f.p[0]));
}

// The nest the piece-information text of a group is laid out for.
t_Gradation const& nidGroupe()
{
    // Built on the first call and kept until the process ends, so the reference stays valid.
    // Writing the example, reading a group and writing it back all use this one nest.
    static t_Gradation const nid = LaybookTest::nestOfBreaks({1, 1, 1}, 2);
    return nid;
}

// Each entry holds a name, the versions to try, a writer of an example and a round trip. The round
// trip returns false and leaves ecrit alone when the record does not read; otherwise it puts the
// object, written again, into ecrit. The first version listed is the one that both writers use:
// 5000, or 4590 for the two darts. A new entry has to keep to this.
std::vector<Reader> const& readers()
{
    static const std::vector<Reader> list = {
        {"point",
         {5000, 4999, 4591, 4590, 4589, 4150, 390, 389, 370, 269, 194, 189, 179, 169, 149, 100},
         [](QDataStream& s) { pointExemple()->write(s, 5000); },
         [](QDataStream& s, int version, QByteArray& ecrit) {
             std::unique_ptr<t_Point_KIV> p(Nouveau_Vecteur_Objet());
             p->read(s, version);
             if (!entier(s))
                 return false;
             // Written at 5000 whatever version was read: a point read as version 100 comes out in
             // the 5000 form. Written only after the stream check, so a half-read point is never
             // written back.
             ecrit = ecrire([&](QDataStream& o) { p->write(o, 5000); });
             return true;
         }},
        {"grain line",
         {5000, 4591, 4590, 4589, 370},
         [](QDataStream& s) {
             std::unique_ptr<Groupe_Objet> piece(Nouveau_Groupe(true));
             // The centre is set after the other grain line values, by assigning through the
             // pointer that the getter returns.
             Set_Caracs_Droit_Fil(piece.get(), true, false, 0.25);
             *Get_Centre_Droit_Fil(piece.get()) = t_Point2D(3, 4);
             writeGrainLine(s, 5000, piece.get());
         },
         [](QDataStream& s, int version, QByteArray& ecrit) {
             std::unique_ptr<Groupe_Objet> piece(Nouveau_Groupe(true));
             readGrainLine(s, version, piece.get());
             if (!entier(s))
                 return false;
             ecrit = ecrire([&](QDataStream& o) { writeGrainLine(o, 5000, piece.get()); });
             return true;
         }},
        {"notch table",
         {5000, 4999},
         [](QDataStream& s) {
             t_Notch_Table_Conversion table;
             table.Remplis_Avec_5_Notches_Par_Defaut();
             // This is a copy: the changes below reach the table only through Set_Notch. The new
             // name holds a character outside ASCII, and 0.25 is a power of two, so a float holds
             // it exactly.
             t_Notch notch = table.Get_Notch(2);
             notch.Nom = QStringLiteral("V \u00e9troit");
             notch.Est_Double = true;
             notch.Ecart = 0.25f;
             table.Set_Notch(2, notch);
             table.write(s, 5000);
         },
         [](QDataStream& s, int version, QByteArray& ecrit) {
             t_Notch_Table_Conversion table;
             table.read(s, short(version));
             if (!entier(s))
                 return false;
             ecrit = ecrire([&](QDataStream& o) { table.write(o, 5000); });
             return true;
         }},
        {"link",
         {5000, 4100, 4099, 402, 401, 391, 390, 371, 370, 311, 310},
         [](QDataStream& s) {
             // Piece is declared before Lien so that it is destroyed after it: the link's
             // destructor takes the curve off while the curve's end points still exist. The
             // reading side keeps the same order.
             Piece piece;
             Lien l;
             lienExemple(l.lien, piece);
             l.lien.write(s, 5000, piece.fixture.group());
         },
         [](QDataStream& s, int version, QByteArray& ecrit) {
             Piece piece;
             Lien l;
             l.lien.read(s, version, piece.fixture.group());
             if (!entier(s))
                 return false;
             ecrit = ecrire([&](QDataStream& o) { l.lien.write(o, 5000, piece.fixture.group()); });
             return true;
         }},
        {"mirror",
         {5000, 403},
         [](QDataStream& s) {
             Piece piece;
             t_Miroir m;
             miroirExemple(m, piece);
             m.write(s, 5000);
         },
         [](QDataStream& s, int version, QByteArray& ecrit) {
             Piece piece;
             t_Miroir m;
             // A mirror can be refused in two ways: its reader returns false, or the stream has
             // failed. Both must be tested, since a refusal need not leave an error in the stream.
             if (!m.read(s, version, piece.fixture.group()) || !entier(s))
                 return false;
             ecrit = ecrire([&](QDataStream& o) { m.write(o, 5000); });
             return true;
         }},
        {"seam",
         {5000, 397, 396, 391, 390, 271, 270, 249},
         [](QDataStream& s) {
             SeamRecordTest::SeamPiece piece;
             t_Couture* couture = piece.seam(piece.internes[0], piece.internes[1], piece.contour[1], piece.contour[2]);
             couture->write(s, 5000, piece.gabarit);
         },
         [](QDataStream& s, int version, QByteArray& ecrit) {
             SeamRecordTest::SeamPiece piece;
             SeamRecordTest::Entries entries;
             t_Couture* couture = piece.emptySeam();
             // The boundary lies between 271 and 270: 271 and above go to read(), which also takes
             // the entries list, while 270 and 249 go to readOldFormat(), which does not. The
             // versions listed above hold both sides.
             if (version > 270)
                 couture->read(s, version, piece.gabarit, entries.list);
             else
                 couture->readOldFormat(s, version, piece.gabarit, false);
             if (!entier(s))
                 return false;
             ecrit = ecrire([&](QDataStream& o) { couture->write(o, 5000, piece.gabarit); });
             return true;
         }},
        {"seam corner",
         {5000, 391, 390},
         [](QDataStream& s) {
             // The corner is written against an outline with all four seams, and the reading side
             // builds the same outline before it reads.
             SeamTest::SeamFixture f;
             quatreCoutures(f);
             f.coin->Type = 21;
             f.coin->Distance_De_Coupe = 2.5;
             f.coin->Coin_User = true;
             f.coin->write(s, 5000, f.gabarit);
         },
         [](QDataStream& s, int version, QByteArray& ecrit) {
             SeamTest::SeamFixture f;
             quatreCoutures(f);
             // A new corner, not the fixture's own f.coin, so that what is written back cannot
             // come from values the fixture had already set.
             t_Coin_Couture coin;
             coin.read(s, version, f.gabarit);
             if (!entier(s))
                 return false;
             ecrit = ecrire([&](QDataStream& o) { coin.write(o, 5000, f.gabarit); });
             return true;
         }},
        {"contour dart",
         {4590, 4589, 371, 370, 311, 310, 270, 269, 250, 249},
         [](QDataStream& s) {
             LaybookTest::ContourDartFixture f;
             // Darts are written at 4590, not 5000, both here and after reading, so the version
             // list starts at 4590 too.
             f.dart->write(s, 4590, f.group(), f.outline);
         },
         [](QDataStream& s, int version, QByteArray& ecrit) {
             LaybookTest::ContourDartFixture f;
             t_Pince_Contour* lue = PIC_Nouvelle_Pince_Contour();
             // The new dart joins the outline before it is read, beside the fixture's own dart. It
             // is not deleted here, as the outline holds it from this call on.
             PIC_Gab_Ajouter_Pince_Fin(f.outline, lue);
             // Version 250 is the first for read(); 249 goes to readBefore250(). Both fill the
             // same dart, so one stream check and one writer serve the two branches.
             if (version > 249)
                 lue->read(s, version, f.group(), f.outline);
             else
                 lue->readBefore250(s, version, f.group(), f.outline);
             if (!entier(s))
                 return false;
             ecrit = ecrire([&](QDataStream& o) { lue->write(o, 4590, f.group(), f.outline); });
             return true;
         }},
        {"internal dart",
         {4590, 4589, 371, 370, 311, 310, 271, 270},
         [](QDataStream& s) {
             LaybookTest::StandardDart d;
             PII_Set_Dist_Poincon(d.pince, 2, 0.5);
             PII_Set_Long_Finie(d.pince, 2, 1);
             d.pince->write(s, 4590, d.group());
         },
         [](QDataStream& s, int version, QByteArray& ecrit) {
             LaybookTest::StandardDart d;
             t_Pince_Interne* lue = PII_Nouvelle_Pince_Interne();
             PII_Gr_Ajouter_Pince(d.group(), lue);
             // Unlike the contour dart, this one has a single reader for all the listed versions,
             // the lowest being 270.
             lue->read(s, version, d.group());
             if (!entier(s))
                 return false;
             ecrit = ecrire([&](QDataStream& o) { lue->write(o, 4590, d.group()); });
             return true;
         }},
        {"pleat",
         {5000, 393, 392, 391, 371, 370, 311, 310, 270, 269, 250, 249},
         [](QDataStream& s) {
             LaybookTest::PleatOutline c;
             c.a->write(s, 5000, c.group(), c.g);
         },
         [](QDataStream& s, int version, QByteArray& ecrit) {
             LaybookTest::PleatOutline c;
             t_Pli* lue = PLI_Nouveau_Pli();
             PLI_Gab_Ajouter_Pli_Fin(c.g, lue);
             // The same split as for the contour dart: 250 goes to read() and 249 to
             // readBefore250(), on a pleat already added to the outline.
             if (version > 249)
                 lue->read(s, version, c.group(), c.g);
             else
                 lue->readBefore250(s, version, c.group(), c.g);
             if (!entier(s))
                 return false;
             ecrit = ecrire([&](QDataStream& o) { lue->write(o, 5000, c.group(), c.g); });
             return true;
         }},
        {"shirring",
         {5000, 371, 370, 311, 310, 250},
         [](QDataStream& s) {
             LaybookTest::PleatRing r;
             t_Shirring* shirring = r.shirring(r.v(3), r.v(6), r.v(8), r.v(9));
             shirring->Segment_1_Long_Ajout = 2.5;
             shirring->Segment_1_Algo_Smoothing = 1;
             shirring->write(s, 5000, r.gabarit);
         },
         [](QDataStream& s, int version, QByteArray& ecrit) {
             LaybookTest::PleatRing r;
             // The shirring starts with four null ends, where the example has v(3), v(6), v(8) and
             // v(9), so any ends it has after reading were set by the reader.
             t_Shirring* shirring = r.shirring(nullptr, nullptr, nullptr, nullptr);
             shirring->read(s, version, r.gabarit);
             if (!entier(s))
                 return false;
             ecrit = ecrire([&](QDataStream& o) { shirring->write(o, 5000, r.gabarit); });
             return true;
         }},
        {"text",
         {5000, 4999, 4998, 370},
         [](QDataStream& s) {
             // The path is declared before the text, so it outlives it. The content has a line
             // break and so gives two lines, "AB" and "C".
             LaybookTest::CurvedPath chemin;
             t_Texte_KIV texte;
             texte.setPath(chemin.forwards());
             texte.setContent(QStringLiteral("AB\nC"));
             texte.write(s, 5000);
         },
         [](QDataStream& s, int version, QByteArray& ecrit) {
             t_Texte_KIV texte;
             texte.read(s, version);
             if (!entier(s))
                 return false;
             ecrit = ecrire([&](QDataStream& o) { texte.write(o, 5000); });
             return true;
         }},
        {"text without its lines",
         {5000, 4999, 4998, 370},
         [](QDataStream& s) {
             LaybookTest::CurvedPath chemin;
             t_Texte_KIV texte;
             texte.setPath(chemin.forwards());
             texte.writeWithoutText(s, 5000);
         },
         [](QDataStream& s, int version, QByteArray& ecrit) {
             t_Texte_KIV texte;
             // This form has its own reader and writer, and the two must stay paired: the example,
             // the read and the writing back all use the variant without text.
             texte.readWithoutText(s, version);
             if (!entier(s))
                 return false;
             ecrit = ecrire([&](QDataStream& o) { texte.writeWithoutText(o, 5000); });
             return true;
         }},
        {"group",
         {5000, 4591, 4590, 4500, 4499, 404, 403, 400, 394, 390, 389, 371, 370, 311, 310, 270, 269, 250, 249, 200, 199},
         [](QDataStream& s) {
             // An outline with seams, a corner, a curve and internal points, a free
             // point, a text, a name and a kept section.
             SeamTest::SeamFixture f;
             Groupe_Objet* groupe = f.pattern.group();
             f.pattern.freePoint(20, 5);
             groupe->Textes.append(new t_Texte_KIV());
             groupe->Fixer_Nom(QStringLiteral("Front"));
             groupe->Sections.insert(Utility::crc32("Other Data"), "abc");
             groupe->Write(s, nullptr, &nidGroupe(), 5000);
         },
         [](QDataStream& s, int version, QByteArray& ecrit) {
             // The standard seam creator is in place before the group is read. Declared first, it
             // is also destroyed last, after the piece has gone.
             SeamTest::ScopedCreator createur(&g_Createur_Coutures_Std);
             std::unique_ptr<Groupe_Objet> piece(Nouveau_Groupe(true));
             // The nest must be the one the example was written with. The cast to short loses
             // nothing for the versions listed, which go up to 5000.
             piece->Read(&nidGroupe(), QString(), s, short(version), nullptr, nullptr, nullptr, true, nullptr);
             if (!entier(s))
                 return false;
             ecrit = ecrire([&](QDataStream& o) { piece->Write(o, nullptr, &nidGroupe(), 5000); });
             return true;
         }},
    };
    return list;
}

QList<QByteArray> seeds()
{
    // Seeds come from the same table that the target reads with, so a new entry in readers() gets
    // its seeds without a change here.
    return KivFuzz::recordSeeds(readers());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // The steps of the start are spelled out, where other targets call KivFuzz::start, because the
    // language has to be set between creating the application and making the seeds.
    KivFuzz::isolate();
    // The application is never deleted and lives as long as the process, since every later input
    // runs under it. argv is a pointer to the argument array, so **argv is the program's name.
    auto* app = new KivApplication(KivFuzz::appArgc(), KivFuzz::appArgv(**argv));
    // Old strings are decoded with a language chosen here, never by asking.
    app->setLocaleForCompat(1);
    KivFuzz::writeSeeds(*argc, *argv, seeds());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    // Each round trip builds its own owner and object, so a piece changed by one input is not
    // reused for the next. Only the table of readers and the nest of the groups are kept between
    // calls here, and both are const.
    return KivFuzz::fuzzRecord(readers(), data, size);
}
