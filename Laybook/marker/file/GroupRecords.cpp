// The record of the groups placed on one fabric layer: the group count, then per group
// its polygons, texts, area, blocking header, fusion contours and kept sections.
//
// The reader believes nothing it reads: a short stream, a negative polygon count or
// polygon list count, or a non-finite real ends the read as a damaged record before
// anything is allocated for it. Whatever a failed read had built belongs to the group
// by then and goes with it.

#include "Laybook/marker/groups/GrPolysObject.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/io/KivIO.h"
#include "Laybook/io/Lectures_Exigees.h"
#include "Laybook/io/Sections.h"
#include "Laybook/io/StreamRoom.h"
#include "Laybook/io/Table_Index.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/Nettoyage_Liste_Vect.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/file/MarkerDirectWriter.h"
#include "Laybook/marker/file/MarkerRecords_p.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/text/TextObject.h"
#include "Laybook/marker/text/TextRecords.h"

#include <QDataStream>
#include <QIODevice>

#include <algorithm>
#include <cmath>
#include <memory>

namespace KivSystem {

namespace {

// File versions from which a field is read, or up to which an older form holds.
constexpr short k_V_Aire_Et_Fusions = 180;
// Version 180 stores two signed margins; from 181 on lireEntete reads all four.
constexpr short k_V_Quatre_Marges = 181;
constexpr short k_V_Sorte_Blocking = 195;
constexpr short k_V_Accumulation_Layer = 249;
constexpr short k_V_Nb_Textes_Poly = 270;
constexpr short k_V_Court_Ignore_Max = 350;
constexpr short k_V_Marque_Invalide = 349;
constexpr short k_V_Textes_Groupe = 351;
constexpr short k_V_Cote_Positif = 4500;
// Same number as k_V_Cote_Positif but tested the other way: that one holds from 4500 on, this one
// up to and including 4500, so a version 4500 file meets both conditions.
constexpr short k_V_Contours_Plies_Epures = 4500;
constexpr short k_V_Sections = 4590;

using MarkerRecords::k_Sorte_Pli;
constexpr double k_Tolerance_Epuration = 0.0001;
constexpr short k_Index_Groupes = 15;

// The least each record can take in the stream, so that a count is believed only
// when that much is left.
constexpr qint64 k_Min_Polygone = 6;
// Weighed against the contour count before the first fusion contour is allocated.
constexpr qint64 k_Min_Contour_Fusion = 28;
using MarkerRecords::k_Min_Point;

using MarkerRecords::compteEcrit;
using MarkerRecords::lireCourt;

bool lireBool(QDataStream& s)
{
    return lireCourt(s) != 0;
}

// readRectCM fills the four sides at once, so they are tested together afterwards instead of one
// by one as Lire_Reel_Fini does. An infinity or a NaN in a single side is enough to refuse.
void exigerRectFini(Rect_Reel const& r)
{
    if (!std::isfinite(r.Gauche) || !std::isfinite(r.Haut) || !std::isfinite(r.Droite) || !std::isfinite(r.Bas))
        Refuser_Lecture();
}

// Walks the chain, since no count is stored. The total is kept in a long so that compteEcrit sees
// the true length: a short would already have wrapped past 32767.
short nbPolygones(CDbGrPolysObject const& g)
{
    long n = 0;
    for (CDbPolygone* p = g.Premier_Poly; p != nullptr; p = p->Poly_Suivant)
        ++n;
    return compteEcrit(n);
}

short nbContoursFusion(CDbGrPolysObject const& g)
{
    long n = 0;
    for (CDbContourObject* c = g.Contours_Fusion; c != nullptr; c = c->Contour_Suivant)
        ++n;
    return compteEcrit(n);
}

// Takes no version: the twelve fields go out in the order lireEntete expects above version 350,
// and the two must be changed together.
void ecrireEntete(QDataStream& s, CDbGrPolysObject const& g)
{
    CDbBlockingObject const& b = g.Blocking;
    s << qint16(b.Sorte) << qint16(b.Uniforme ? 1 : 0) << static_cast<float>(b.Marge_1) << static_cast<float>(b.Marge_2)
      << static_cast<float>(b.Marge_3) << static_cast<float>(b.Marge_4) << qint16(b.Flag_Reserve ? 1 : 0)
      << qint16(b.Garder_Crans ? 1 : 0) << qint16(b.Index_Block) << qint16(b.Relation) << qint16(b.Code_Placement)
      << qint16(g.Get_Index_Depart_Cut_Info_Fusing());
}

// The point count goes ahead of the points because lireContours creates a list of that size before
// reading into it. Only the contour's list 0 is stored, and it must exist.
void ecrireContour(QDataStream& s, CDbContourObject& c, short version)
{
    CDbVecteursObjectTable* liste = c.Liste_Vect_Contour[0];
    KIV_ASSERT(liste != nullptr);
    s << qint16(liste->Get_Nb_Points());
    CMarkerDirectWriter::writeVectTable(s, true, liste, version);
    writeRectCM(s, c.Rect_Englobant);
    s << static_cast<float>(c.Centre.x) << static_cast<float>(c.Centre.y);
}

void ecrireGroupe(QDataStream& s, CDbGrPolysObject& g, CDbMarkerDrawing const* drawing, CDbTissusObject* fabric,
                  short version)
{
    s << qint16(nbPolygones(g));
    for (CDbPolygone* p = g.Premier_Poly; p != nullptr; p = p->Poly_Suivant)
        p->write(s, drawing, fabric, version);
    // A group without a text list writes a bare zero count, the same bytes as an empty list, so
    // the reader needs no separate case for it.
    if (g.Textes != nullptr) {
        CMarkerDirectWriter::writeTextesTable(s, g.Textes, version);
    } else {
        s << qint16(0);
    }
    s << static_cast<float>(g.Aire);
    short const f = nbContoursFusion(g);
    s << qint16(f);
    // The blocking header travels only with fusion contours. A group without them loses its
    // blocking values in the file and comes back with those of a new group.
    if (f > 0) {
        ecrireEntete(s, g);
        for (CDbContourObject* c = g.Contours_Fusion; c != nullptr; c = c->Contour_Suivant)
            ecrireContour(s, *c, version);
    }
    // Must stay the same strict test as in the reader: version 4590 itself has no sections, 4591
    // has them.
    if (version > k_V_Sections)
        writeSections(s, g.Sections);
}

// Fields a version does not hold keep a new group's values.
void lireEntete(QDataStream& s, short v, CDbGrPolysObject& g)
{
    CDbBlockingObject& b = g.Blocking;
    // Three layouts follow. Below 195 there is no kind and two or four margins; from 195 to 350
    // the kind and four margins; above 350 the full twelve fields that ecrireEntete writes.
    if (v < k_V_Sorte_Blocking) {
        b.Uniforme = lireBool(s);
        b.Marge_1 = Lire_Reel_Fini(s);
        b.Marge_2 = Lire_Reel_Fini(s);
        if (v >= k_V_Quatre_Marges) {
            b.Marge_3 = Lire_Reel_Fini(s);
            b.Marge_4 = Lire_Reel_Fini(s);
        }
        b.Garder_Crans = true;
        // These files held a margin towards smaller coordinates as a negative one.
        if (v == k_V_Aire_Et_Fusions && !b.Uniforme) {
            // With Marge_1 at -2.5, Marge_3 becomes 2.5 and Marge_1 becomes 0. A positive Marge_1
            // stays where it is and Marge_3 keeps a new group's value. Uniform margins are left as
            // read.
            if (b.Marge_1 < 0) {
                b.Marge_3 = -b.Marge_1;
                b.Marge_1 = 0;
            }
            if (b.Marge_2 < 0) {
                b.Marge_4 = -b.Marge_2;
                b.Marge_2 = 0;
            }
        }
        return;
    }
    short const sorte = lireCourt(s);
    // Up to version 350 only zero or non-zero counts: a stored 3 becomes 1. Later files keep the
    // number as it stands.
    b.Sorte = v <= k_V_Court_Ignore_Max ? short(sorte != 0 ? 1 : 0) : sorte;
    b.Uniforme = lireBool(s);
    b.Marge_1 = Lire_Reel_Fini(s);
    b.Marge_2 = Lire_Reel_Fini(s);
    b.Marge_3 = Lire_Reel_Fini(s);
    b.Marge_4 = Lire_Reel_Fini(s);
    if (v <= k_V_Court_Ignore_Max) {
        b.Garder_Crans = true;
        return;
    }
    b.Flag_Reserve = lireBool(s);
    // Read in every version that gets here, to keep the stream in step, but believed only from
    // 4500 on: a version 4400 file storing 1 still gives false.
    bool const cote = lireBool(s);
    b.Garder_Crans = v >= k_V_Cote_Positif && cote;
    b.Index_Block = lireCourt(s);
    b.Relation = lireCourt(s);
    b.Code_Placement = lireCourt(s);
    g.Set_Index_Depart_Cut_Info_Fusing(lireCourt(s));
}

// Expects a group with no fusion contours yet, because the first one read becomes the head of the
// chain. Each contour stays in its unique_ptr until it is complete, so a refusal midway frees it
// while those already linked belong to the group.
void lireContours(QDataStream& s, short v, short f, CDbGrPolysObject& g)
{
    CDbContourObject* dernier = nullptr;
    for (short i = 0; i < f; ++i) {
        std::unique_ptr<CDbContourObject> c(new CDbContourObject());
        short const n = lireCourt(s);
        // Tested before the list is created, so a damaged count cannot ask for a large allocation.
        // Zero points is accepted.
        if (n < 0 || !streamCanHold(s, n, k_Min_Point))
            Refuser_Lecture();
        c->Remplace_Contour(0, Nouvelle_Liste_De_N_Vecteurs(n));
        // ecrireContour passes true for this flag, so files above 349 are read as they are
        // written.
        c->Liste_Vect_Contour[0]->read(s, v, v > k_V_Marque_Invalide);
        Exiger_Flux(s);
        readRectCM(s, &c->Rect_Englobant);
        Exiger_Flux(s);
        exigerRectFini(c->Rect_Englobant);
        c->Centre.x = Lire_Reel_Fini(s);
        c->Centre.y = Lire_Reel_Fini(s);
        CDbContourObject* lu = c.release();
        if (dernier == nullptr)
            g.Contours_Fusion = lu;
        else
            dernier->Contour_Suivant = lu;
        dernier = lu;
    }
}

} // namespace

// Goes over the chain twice: once to let compteEcrit refuse a count, once to write. A null first
// gives a record holding only a zero count.
void CDbGrPolysObject::writeChain(QDataStream& stream, CDbGrPolysObject* first, CDbMarkerDrawing const* drawing,
                                  t_Table_Index* index, CDbTissusObject* fabric, short version)
{
    // Counts are settled before the first byte: a refused chain leaves the stream as it was.
    long nbGroupes = 0;
    // The results are dropped on purpose: the calls are made for the refusal they may raise.
    // ecrireGroupe counts again when it writes.
    for (CDbGrPolysObject* g = first; g != nullptr; g = g->Suivant) {
        nbPolygones(*g);
        nbContoursFusion(*g);
        ++nbGroupes;
    }
    short const n = compteEcrit(nbGroupes);
    // Noted just before the group count, so the index entry points at the start of the groups
    // record.
    if (index != nullptr && stream.device() != nullptr)
        index->index(k_Index_Groupes, static_cast<long>(stream.device()->pos()));
    stream << qint16(n);
    for (CDbGrPolysObject* g = first; g != nullptr; g = g->Suivant)
        ecrireGroupe(stream, *g, drawing, fabric, version);
}

// Starts at this group and follows Suivant; groups that come before it in the chain are not
// written.
void CDbGrPolysObject::write(QDataStream& stream, CDbMarkerDrawing const* drawing, t_Table_Index* index,
                             CDbTissusObject* fabric, short version)
{
    writeChain(stream, this, drawing, index, fabric, version);
}

// Fills a newly made group in the order ecrireGroupe writes: polygons, texts, area, fusion
// contours, sections. The caller links the group to its layer beforehand, so a refusal thrown here
// leaks nothing. Marks and totals that older files lack are rebuilt on the way.
void CDbGrPolysObject::read(QDataStream& stream, short version, CDbMarkerDrawing* drawing, CDbTissusObject* fabric,
                            CDbTissuFileObject* fabricFile, short layer)
{
    QDataStream& s = stream;
    short const v = version;
    // Either both drawing and fabric are given, or neither, and then fabricFile is required.
    // Without a document the polygon identification and the layer totals are skipped.
    bool const sansDocument = drawing == nullptr && fabric == nullptr;
    KIV_ASSERT(sansDocument ? fabricFile != nullptr : drawing != nullptr && fabric != nullptr);

    Set_Selection(false);
    short const nbPolys = lireCourt(s);
    if (nbPolys < 0 || !streamCanHold(s, nbPolys, k_Min_Polygone))
        Refuser_Lecture();
    CDbPolygone* dernier = nullptr;
    for (short i = 0; i < nbPolys; ++i) {
        short const nPoints = lireCourt(s);
        short const nVecteurs = lireCourt(s);
        short const nLiens = lireCourt(s);
        // The fourth count exists only from version 270; the three before it are in every version,
        // which makes the 6 bytes of k_Min_Polygone.
        short const nTextes = v >= k_V_Nb_Textes_Poly ? lireCourt(s) : short(0);
        // What the bytes left must hold depends on the polygon: its reader weighs them.
        if (nPoints < 0 || nVecteurs < 0 || nLiens < 0 || nTextes < 0)
            Refuser_Lecture();
        // Linked before it is read, so that a polygon whose reading throws is already owned by the
        // group.
        CDbPolygone* p = new CDbPolygone();
        if (dernier == nullptr)
            Premier_Poly = p;
        else
            dernier->Poly_Suivant = p;
        dernier = p;
        p->read(s, v, drawing, fabric, fabricFile, layer, false,
                CDbPolygone::Comptes_Listes{nPoints, nVecteurs, nLiens, nTextes});
        Exiger_Flux(s);
        if (v <= k_V_Contours_Plies_Epures) {
            // The bound is inclusive: an Index_Transfo of 2 cleans levels 0, 1 and 2, as far as
            // they are folded and have a list.
            for (short niveau = 0; niveau <= p->Index_Transfo; ++niveau) {
                if (p->Sorte_liste_vect_poly[niveau] == k_Sorte_Pli && p->Liste_Vect_Contour[niveau] != nullptr)
                    Epurer_Liste_Vecteur(&p->Liste_Vect_Contour[niveau], k_Tolerance_Epuration);
            }
        }
        if (p->Sur_Pli)
            Plie = true;
        // Invalide only gathers the polygons' marks here. It is used once the fusion contours are
        // known, then cleared.
        if (v <= k_V_Marque_Invalide && p->Marque_Intersection)
            Invalide = true;
        // These records hold no area, so the group's is the sum of its polygons': 120.5 and 80 add
        // 200.5.
        if (v < k_V_Aire_Et_Fusions)
            Aire += p->Aire;
        if (!sansDocument) {
            short err = 0;
            p->Eval_ID_Poly(drawing, fabric, false, &err);
            if (err != 0)
                KIV_FAIL("Unexpected error.");
        }
    }

    if (v >= k_V_Aire_Et_Fusions) {
        if (v >= k_V_Textes_Groupe) {
            t_Liste_VoidPtr* liste = nullptr;
            readAndCreateTextList(s, v, &liste);
            Exiger_Flux(s);
            if (liste != nullptr) {
                Detruire_La_Liste_De_Textes();
                Textes = liste;
            }
        }
        Aire = Lire_Reel_Fini(s);
        short const f = lireCourt(s);
        // Nothing follows a count of zero, matching the writer; a negative count is treated the
        // same way.
        if (f > 0) {
            if (!streamCanHold(s, f, k_Min_Contour_Fusion))
                Refuser_Lecture();
            // Versions 270 to 350 hold one more number before the header. It is dropped, but
            // leaving it unread would shift every later field by its size.
            if (v >= k_V_Nb_Textes_Poly && v <= k_V_Court_Ignore_Max)
                lireCourt(s);
            lireEntete(s, v, *this);
            lireContours(s, v, f, *this);
        }
    }

    // Only a group with fusion contours passes the old mark on to its polygons. The flag is then
    // cleared for all groups, whatever the version.
    if (v <= k_V_Marque_Invalide && Invalide && Contours_Fusion != nullptr)
        Set_Marque_Intersect_Polys(true);
    Invalide = false;

    short err = 0;
    Eval_Rect(&err);
    if (err != 0)
        KIV_FAIL("Unexpected error:invalid trial rect.");

    // Files up to 249 store no layer totals, so each group adds its share: right edges at 120 and
    // 95 leave a length of 120, while the areas are summed. This needs the rectangle from
    // Eval_Rect just above, and totals set to zero before the first group.
    if (!sansDocument && v <= k_V_Accumulation_Layer) {
        CDbLayerTissuObject& l = Layer_Tissu_Valide(*fabric, layer);
        l.Longueur_Occupee = std::max(l.Longueur_Occupee, Rect_Englobant.Droite);
        l.Aire_Placee += Aire;
    }

    if (v > k_V_Sections) {
        // The handler map is empty because a group interprets no section itself; it keeps what
        // comes back, and ecrireGroupe writes it out again.
        Sections = readSections(s, QMap<unsigned int, SectionHandler>());
        Exiger_Flux(s);
    }
}

} // namespace KivSystem
