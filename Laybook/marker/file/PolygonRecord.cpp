// The record of a placed polygon inside its group's record. A plain polygon (no
// derived level, no scale, a fabric with pieces, notches as placed) stores no list:
// its contour, internal points, links and texts are generated again from its piece
// size, then mirrored, turned and moved to the stored centre. Every other polygon
// stores its lists and levels as they stand.
//
// The reader believes nothing it reads: a top index or a level kind outside its
// range, a nested companion, a short stream, counts of stored lists that the bytes
// left cannot hold, a non-finite real or a link whose end names no point end the read
// with "Read error.". The group reader destroys what a failed read had built.

#include "Laybook/marker/objects/Polygone.h"

#include "KivCore/core/Exceptions.h"
#include "KivCore/core/Numeric.h"
#include "Laybook/base/CoordinateBound.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/io/KivIO.h"
#include "Laybook/io/Lectures_Exigees.h"
#include "Laybook/io/StreamRoom.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/Symetrie_Liste_Vect.h"
#include "Laybook/marker/contours/Union_Polygones.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/file/MarkerDirectWriter.h"
#include "Laybook/marker/file/MarkerFileWrapper.h"
#include "Laybook/marker/file/MarkerRecords_p.h"
#include "Laybook/marker/file/PolygoneRelu.h"
#include "Laybook/marker/links/LienObject.h"
#include "Laybook/marker/links/Liens_Continus.h"
#include "Laybook/marker/pieces/CutDownObject.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/pieces/Polys_Piece_Grandeur.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/marker/styles/BundUtil.h"
#include "Laybook/marker/styles/TissuFileObject.h"
#include "Laybook/marker/text/TextObject.h"
#include "Laybook/marker/text/TextObjectIter.h"
#include "Laybook/marker/text/TextRecords.h"

#include <QDataStream>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>

namespace KivSystem {

namespace {

// File versions from which a field is read, or up to which an older form holds.
constexpr short k_V_Bundle = 101;
constexpr short k_V_Sans_Flags_Paire_Pli = 149;
constexpr short k_V_Blocking_Premiere_Marge = 150;
constexpr short k_V_Affichage = 151;
constexpr short k_V_Partie_Coupee = 170;
constexpr short k_V_Index_Transfo = 171;
constexpr short k_V_Marges_Signees = 180;
constexpr short k_V_Liens_A_Ordonner = 194;
constexpr short k_V_Scale = 195;
constexpr short k_V_Milliers_Bundle = 249;
constexpr short k_V_Restaurer_Bundle = 250;
constexpr short k_V_Anciens_Flags = 269;
constexpr short k_V_Section = 300;
constexpr short k_V_Centre_Float = 349;
constexpr short k_V_Sorte_Blocking_Flag = 350;
constexpr short k_V_Crans_Lus_Gardes = 4500;
constexpr short k_V_Etat_Notch = 4200;

using MarkerRecords::k_Sorte_Pli;
constexpr int k_Sorte_Max = 4;
constexpr int k_Sorte_Partie_Coupee = 4;
constexpr short k_Premiere_Lettre = 65;
constexpr short k_Derniere_Lettre = 90;

// Field 14 as written.
constexpr int k_Bit_Paire = 0x001;
constexpr int k_Bit_Cote = 0x002;
constexpr int k_Bit_Sym_Y = 0x004;
constexpr int k_Bit_Sym_X = 0x008;
constexpr int k_Bit_Pli = 0x010;
constexpr int k_Bit_Rotation_Negative = 0x020;
constexpr int k_Decalage_Rotations = 6;
constexpr int k_Masque_Rotations = 0x7;
constexpr int k_Bit_Intersection = 0x200;
// Files up to version 269 held the mark in bit 7 and quarter turns from bit 5.
constexpr int k_Ancien_Bit_Intersection = 0x080;
constexpr int k_Ancien_Decalage_Quarts = 5;

constexpr double k_Zero_Marge = 0.00006;

[[noreturn]] void erreurLecture()
{
    KIV_FAIL("Read error.");
}

void exigerFlux(QDataStream const& s)
{
    Exiger_Flux(s, erreurLecture);
}

// Not the folder's lireCourt: this record ends a short read with its own read error.
short lireCourtPoly(QDataStream& s)
{
    return Lire_Entier_Exige(s, erreurLecture);
}

double lireFloat(QDataStream& s)
{
    return Lire_Reel_Fini(s, erreurLecture);
}

double lireDouble(QDataStream& s)
{
    double v = 0.0;
    s >> v;
    exigerFlux(s);
    if (!std::isfinite(v))
        erreurLecture();
    return v;
}

bool margeNulle(double m)
{
    return std::fabs(m) < k_Zero_Marge;
}

// A text list whose texts go with it.
struct TextesDeleter
{
    void operator()(t_NIntListe_Indicee<void*>* liste) const { CDbTextObject::Detruire_Liste_De_Textes(&liste); }
};
using TextesPossedes = std::unique_ptr<t_NIntListe_Indicee<void*>, TextesDeleter>;

// What the writer settles before its first byte.
struct Ecriture
{
    short Code_Bundle = 0;
    bool Listes = false;
    // The texts as field 17 holds them: every text of the polygon, the first (its piece
    // information) included. Nothing in the file could give the first back to a
    // polygon that stores its lists (an imported piece has no piece to take it from),
    // so it is never left out, whatever the document's version.
    TextesPossedes Textes;
};

bool listesStockees(CDbPolygone const& p, bool hybride, bool scale, short version)
{
    bool const derive = p.Index_Transfo >= 1 || scale || hybride;
    if (version >= k_V_Etat_Notch)
        return derive || p.Etat_Conversion_Notch != 0;
    return derive;
}

// The reals of the record that its reader refuses when they are not finite, or out of
// range: the centre against the coordinate bound, the others against the float each
// is narrowed to. The points of the stored lists are checked apart.
void exigerReelsEcrivables(CDbPolygone const& p)
{
    QString const centre = QStringLiteral("(%1, %2)").arg(numberInFull(p.Centre.x), numberInFull(p.Centre.y));
    if (!Coordonnee_Admise(p.Centre.x) || !Coordonnee_Admise(p.Centre.y))
        MarkerRecords::refuserEcriture(appText("A piece placed at %1 lies beyond the bound of %2 cm from the origin.")
                                           .arg(centre, numberInFull(k_Coordonnee_Max)));
    CDbBlockingObject const& b = p.Blocking;
    for (double v : {p.Angle_Fin, p.Aire, p.Rect_Englobant.Bas, p.Rect_Englobant.Gauche, p.Rect_Englobant.Haut,
                     p.Rect_Englobant.Droite, double(p.Centre.Direction_Notch_X), double(p.Centre.Direction_Notch_Y),
                     b.Marge_1, b.Marge_2, b.Marge_3, b.Marge_4}) {
        if (!Tient_En_Float(v))
            MarkerRecords::refuserEcriture(
                appText("The piece placed at %1 holds the value %2, which the file cannot hold.")
                    .arg(centre, numberInFull(v)));
    }
}

// The reader binds each polygon of a fabric with pieces to one of its pieces and to a
// size of it, and each polygon of a fabric without pieces to none.
bool pieceLisible(CDbPolygone const& p, CDbTissusObject& fabric, bool hybride)
{
    if (hybride)
        return p.Index_Piece == 0;
    short code = 0;
    CDbPieceObject const* const piece = fabric.Trouve_Piece_Selon_Index(p.Index_Piece, &code);
    return code == 0 && piece != nullptr && p.Index_Grandeur >= 1
           && p.Index_Grandeur <= piece->Get_Nombre_De_Grandeurs_Piece();
}

// The contour the links of a polygon end on: level 0, or the piece rebuilt after a
// cut with an angle when level 0 was emptied for it.
CDbVecteursObjectTable* contourDesLiens(CDbPolygone const& p)
{
    CDbVecteursObjectTable* contour = p.Liste_Vect_Contour[0];
    if (contour != nullptr && contour->Get_Nb_Points() > 0)
        return contour;
    for (short niveau = 1; niveau <= p.Index_Transfo; ++niveau) {
        if (p.Sorte_liste_vect_poly[niveau] == k_Sorte_Partie_Coupee && p.Liste_Vect_Contour[niveau] != nullptr)
            return p.Liste_Vect_Contour[niveau];
    }
    return contour;
}

Ecriture preparerEcriture(CDbPolygone& p, CDbTissusObject& fabric, short version)
{
    KIV_ASSERT(p.Index_Transfo >= 0 && p.Index_Transfo <= CDbPolygone::Max_Transfo_Poly_Marker_Auto());
    for (short niveau = 0; niveau <= p.Index_Transfo; ++niveau)
        KIV_ASSERT(p.Liste_Vect_Contour[niveau] != nullptr);
    exigerReelsEcrivables(p);
    bool const hybride = fabric.Est_Tissu_Hybride();
    bool const listes = listesStockees(p, hybride, p.Scale.Est_En_Scale(), version);
    if (listes || p.Index_Transfo >= 1) {
        for (short niveau = 0; niveau <= p.Index_Transfo; ++niveau)
            CMarkerDirectWriter::requireWritablePoints(p.Liste_Vect_Contour[niveau]);
    }
    if (listes && p.Liste_Vect_Internes != nullptr)
        CMarkerDirectWriter::requireWritablePoints(p.Liste_Vect_Internes);
    Ecriture e;
    e.Listes = listes;
    if (e.Listes) {
        KIV_ASSERT(p.Liste_Vect_Internes != nullptr && p.Liens != nullptr);
        // The reader follows the ends of stored links only to points the record holds.
        if (!Extremites_Liens_Valides(p.Liens, contourDesLiens(p), p.Liste_Vect_Internes))
            MarkerRecords::refuserEcriture(
                appText("The piece placed at (%1, %2) has a link whose end names a point it does not hold.")
                    .arg(numberInFull(p.Centre.x), numberInFull(p.Centre.y)));
    }
    // A released letter is negated inside a marker update; only positive ones are saved.
    if (p.Bundle_Lettre > 0 && !hybride) {
        short code = 0;
        CDbPieceObject* piece = fabric.Trouve_Piece_Selon_Index(p.Index_Piece, &code);
        if (code != 0)
            KIV_FAIL("Unexpected error:invalid index according to the search.");
        KIV_ASSERT(piece != nullptr);
        e.Code_Bundle = static_cast<short>(64 + (p.Bundle_Lettre - k_Premiere_Lettre) * piece->Get_KIV_Piece_Quantite()
                                           + p.No_Bundle);
    }
    if (!pieceLisible(p, fabric, hybride))
        MarkerRecords::refuserEcriture(
            appText("The piece placed at (%1, %2) does not match a piece and size of its fabric.")
                .arg(numberInFull(p.Centre.x), numberInFull(p.Centre.y)));
    CDbTextPolyTableIter textes(p);
    t_NIntListe_Indicee<void*>* copie = nullptr;
    CDbTextObject::Dupliquer_Liste_De_Textes(&textes, &copie);
    e.Textes.reset(copie);
    return e;
}

short flagsEcrits(CDbPolygone const& p)
{
    int flags = 0;
    if (p.Paire)
        flags |= k_Bit_Paire;
    if (p.Cote)
        flags |= k_Bit_Cote;
    if (p.Sym_Y)
        flags |= k_Bit_Sym_Y;
    if (p.Sym_X)
        flags |= k_Bit_Sym_X;
    if (p.Sur_Pli)
        flags |= k_Bit_Pli;
    if (p.Nb_Rotations_45 < 0)
        flags |= k_Bit_Rotation_Negative;
    flags |= (std::abs(p.Nb_Rotations_45) & k_Masque_Rotations) << k_Decalage_Rotations;
    if (p.Marque_Intersection)
        flags |= k_Bit_Intersection;
    return static_cast<short>(flags);
}

void ecrireBlocking(QDataStream& s, CDbBlockingObject const& b)
{
    if (margeNulle(b.Marge_1) && margeNulle(b.Marge_2) && margeNulle(b.Marge_3) && margeNulle(b.Marge_4)) {
        s << qint16(-1);
        return;
    }
    s << qint16(1) << static_cast<float>(b.Marge_1) << qint16(b.Sorte) << qint16(b.Uniforme ? 1 : 0)
      << static_cast<float>(b.Marge_2) << static_cast<float>(b.Marge_3) << static_cast<float>(b.Marge_4)
      << qint16(b.Flag_Reserve ? 1 : 0) << qint16(b.Garder_Crans ? 1 : 0) << qint16(b.Index_Block) << qint16(b.Relation)
      << qint16(b.Code_Placement);
}

void ecrireEnregistrement(CDbPolygone& p, Ecriture const& e, Ecriture const* compagnon, QDataStream& s,
                          CDbMarkerDrawing const& drawing, CDbTissusObject& fabric, short version)
{
    s << qint16(p.Liste_Vect_Contour[0]->Get_Nb_Points())
      << qint16(p.Liste_Vect_Internes != nullptr ? p.Liste_Vect_Internes->Get_Nb_Points() : 0)
      << qint16(p.Liens != nullptr ? p.Liens->Get_Nb_Liens() : 0) << qint16(e.Textes->Get_Nb_Elements());
    s << qint16(p.Index_Transfo);
    p.Scale.write(s, version);
    p.Cut_Info.write(s, version);
    s << qint16(p.No_Section) << qint16(p.Index_Grandeur) << qint16(p.Index_Grandeur_Display) << qint16(p.Index_Piece)
      << qint16(e.Code_Bundle) << qint16(p.No_Grandeur) << flagsEcrits(p) << qint16(p.Partie_Coupee);
    if (version >= k_V_Etat_Notch)
        s << qint16(p.Etat_Conversion_Notch);
    if (e.Listes) {
        CMarkerDirectWriter::writeVectTable(s, true, p.Liste_Vect_Internes, version);
        CMarkerDirectWriter::writeLiensTable(s, &drawing, p.Liens, version);
        if (version > k_V_Anciens_Flags)
            CMarkerDirectWriter::writeTextesTable(s, e.Textes.get(), version);
    }
    ecrireBlocking(s, p.Blocking);
    CMarkerDirectWriter::writePosCutDownflag(s, p.Pos_Cut_Down != nullptr);
    if (p.Pos_Cut_Down != nullptr)
        p.Pos_Cut_Down->write(s);
    if (p.Poly_Cut_Down != nullptr)
        ecrireEnregistrement(*p.Poly_Cut_Down, *compagnon, nullptr, s, drawing, fabric, version);
    else
        s << qint16(-1) << qint16(-1) << qint16(-1) << qint16(-1);
    s << static_cast<float>(p.Angle_Fin) << static_cast<float>(p.Aire) << p.Centre.x << p.Centre.y;
    writeRectCM(s, p.Rect_Englobant);
    if (p.Index_Transfo >= 1) {
        for (short niveau = 0; niveau <= p.Index_Transfo; ++niveau) {
            CDbVecteursObjectTable* liste = p.Liste_Vect_Contour[niveau];
            s << qint16(liste->Get_Nb_Points());
            CMarkerDirectWriter::writeVectTable(s, true, liste, version);
            s << qint16(p.Sorte_liste_vect_poly[niveau]);
        }
    } else if (e.Listes) {
        s << qint16(p.Liste_Vect_Contour[0]->Get_Nb_Points());
        CMarkerDirectWriter::writeVectTable(s, true, p.Liste_Vect_Contour[0], version);
    }
    s << p.Centre.Direction_Notch_X << p.Centre.Direction_Notch_Y << qint16(p.Centre.Caracteristique);
}

// The blocking fields after the marker, into a copy of the polygon's blocking so that
// what an older file does not hold keeps its default.
CDbBlockingObject lireBlocking(QDataStream& s, short version, CDbBlockingObject b)
{
    b.Marge_1 = lireFloat(s);
    if (version <= k_V_Blocking_Premiere_Marge)
        return b;
    if (version >= k_V_Scale) {
        short const sorte = lireCourtPoly(s);
        b.Sorte = version <= k_V_Sorte_Blocking_Flag ? short(sorte != 0 ? 1 : 0) : sorte;
    }
    b.Uniforme = lireCourtPoly(s) != 0;
    b.Marge_2 = lireFloat(s);
    if (version <= k_V_Marges_Signees) {
        // A negative margin stood for the opposite side.
        if (!b.Uniforme) {
            if (b.Marge_1 < 0.0) {
                b.Marge_3 = -b.Marge_1;
                b.Marge_1 = 0.0;
            }
            if (b.Marge_2 < 0.0) {
                b.Marge_4 = -b.Marge_2;
                b.Marge_2 = 0.0;
            }
        }
        b.Garder_Crans = true;
        return b;
    }
    b.Marge_3 = lireFloat(s);
    b.Marge_4 = lireFloat(s);
    if (version <= k_V_Sorte_Blocking_Flag) {
        b.Garder_Crans = true;
        return b;
    }
    b.Flag_Reserve = lireCourtPoly(s) != 0;
    bool const garder = lireCourtPoly(s) != 0;
    b.Garder_Crans = version >= k_V_Crans_Lus_Gardes ? garder : false;
    b.Index_Block = lireCourtPoly(s);
    b.Relation = lireCourtPoly(s);
    b.Code_Placement = lireCourtPoly(s);
    return b;
}

CDbVecteursObjectTable* lireNouvelleListe(QDataStream& s, short version)
{
    std::unique_ptr<CDbVecteursObjectTable> liste(new CDbVecteursObjectTable());
    liste->read(s, version, version > k_V_Centre_Float);
    exigerFlux(s);
    return liste.release();
}

void lireListeDans(QDataStream& s, short version, CDbVecteursObjectTable* liste)
{
    liste->read(s, version, version > k_V_Centre_Float);
    exigerFlux(s);
}

// The points a placement made from its piece size holds: its outline and internal
// points, the lists that grow with the piece.
qint64 pointsDesListes(CDbVecteursObjectTable const* contour, CDbVecteursObjectTable const* internes)
{
    return qint64(contour != nullptr ? contour->Get_Nb_Points() : 0)
           + (internes != nullptr ? internes->Get_Nb_Points() : 0);
}

thread_local MarkerRecords::PoidsPointsPlaces* t_Poids_Ouvert = nullptr;

// The piece and size a polygon's outline is made from: a cut-down piece's part (the
// companion's the second), or the size that is not cut down.
void pieceDuContour(CDbPieceObject* piece, CDbPolygone const& p, bool companion, CDbPieceObject** pieceContour,
                    short* grandeurContour)
{
    *pieceContour = piece;
    *grandeurContour = p.Index_Grandeur;
    if (piece->A_CutDown_Piece()) {
        *pieceContour = companion ? piece->Get_Piece_CutDown_Deux() : piece->Get_Piece_CutDown_Un();
        KIV_ASSERT(*pieceContour != nullptr && (*pieceContour)->Get_Piece_Grandeur(*grandeurContour) != nullptr);
        return;
    }
    CDbPieceGrandeurObject const* record = piece->Get_Piece_Grandeur(*grandeurContour);
    KIV_ASSERT(record != nullptr);
    if (record->Valeur_CD != CDbPieceObject::Valeur_Initiale_Grandeur_CD()) {
        short code = 0;
        *grandeurContour = piece->Trouve_Piece_Index_Grandeur(p.No_Grandeur,
                                                              CDbPieceObject::Valeur_Initiale_Grandeur_CD(), &code);
        if (code != 0)
            KIV_FAIL("Unexpected error:fail to find the index size pieces.");
        KIV_ASSERT(piece->Get_Piece_Grandeur(*grandeurContour) != nullptr);
    }
}

// New lists of those sizes in place of the polygon's.
void listesNeuves(CDbPolygone& p, CDbPolygone::Comptes_Listes const& tailles)
{
    p.Remplace_Contour(0, Nouvelle_Liste_De_N_Vecteurs(tailles.Points));
    Detruire_Liste_De_Vecteurs(&p.Liste_Vect_Internes);
    p.Liste_Vect_Internes = Nouvelle_Liste_De_N_Vecteurs(tailles.Internes);
    delete p.Liens;
    p.Liens = Nouvelle_Liste_De_N_Liens(tailles.Liens);
    CDbTextObject::Detruire_Liste_De_Textes(&p.Textes);
    p.Textes = Nouvelle_Liste_De_N_Textes(tailles.Textes);
}

// A plain polygon's lists made again from its piece size, its outline started where
// its cut starts.
void regenererListes(CDbPolygone& p, CDbMarkerDrawing* drawing, CDbPieceObject* pieceContour, short grandeurContour)
{
    short code = 0;
    Generer_Listes_Dans_Polys_De_Piece_Grandeur(drawing, pieceContour, grandeurContour, &p, &code, nullptr);
    if (code != 0)
        KIV_FAIL("Unexpected error:invalid generate list.");
    short debut = 0;
    short fin = 0;
    if (Est_Portion_Contour_Symetrique(p.Liste_Vect_Contour[0], &debut, &fin) && debut != p.Cut_Info.Get_Index_Depart())
        Annuler_Portion_Contour_Symetrique(p.Liste_Vect_Contour[0]);
    p.Calc_Rect_Englobant_Selon_Dernier_Contour(false);
}

// A rebuilt plain polygon turned as its flags say. The stored margins are already the
// placed polygon's: turning the rebuilt piece must not carry them round a second
// time, or every save and load of a mirrored piece would exchange its sides.
void orienterRebati(CDbPolygone& p, bool symX, bool symY, bool anciensFlags, int quarts, int rotations, double angle)
{
    CDbBlockingObject const blockingLu = p.Blocking;
    p.Sym_X = false;
    p.Sym_Y = false;
    p.Nb_Rotations_45 = 0;
    p.Angle_Fin = 0.0;
    if (symX)
        p.Sym_X_Poly(p.Centre.y);
    if (symY)
        p.Sym_Y_Poly(p.Centre.x);
    if (anciensFlags) {
        for (int i = 0; i < quarts; ++i)
            p.Rot_Poly_90(t_Point2D(p.Centre.x, p.Centre.y));
    } else {
        for (int i = 0; i < std::abs(rotations); ++i)
            p.Rot_Poly_45(rotations > 0);
    }
    if (angle != 0.0)
        p.Rot_Fine_Poly(angle);
    p.Blocking = blockingLu;
}

// A rebuilt plain polygon's margins made again, and the polygon moved to the stored
// centre by the difference of the two centres: its centre is then the stored one give
// or take the rounding of that difference, and reading it again leaves it there.
void placerRebati(CDbPolygone& p, t_Point2D const& centre)
{
    short code = 0;
    p.Refaire_le_Blocking(&code);
    if (code != 0)
        KIV_FAIL("Unexpected error:fail to repeat block.");
    p.Translate_Poly(t_Point2D(centre.x - p.Centre.x, centre.y - p.Centre.y));
}

// Where the polygon's cut starts, on the contour it is cut along; the stored start
// stands unless it names no point of the contour, and so does the stored direction.
void reprendreDecoupe(CDbPolygone& p)
{
    CDbVecteursObjectTable* actif = p.Liste_Contour_Active_Du_Poly_A_Decouper();
    p.Cut_Info.Borner_Index_Depart(actif->Get_Nb_Points());
    bool const horaire = p.Cut_Info.Sens_Horaire;
    p.Cut_Info.Initialise(actif, false);
    p.Cut_Info.Sens_Horaire = horaire;
}

} // namespace

MarkerRecords::PoidsPointsPlaces::PoidsPointsPlaces(qint64& tally, qint64 bound)
    : mTally(tally), mBound(bound), mPrevious(t_Poids_Ouvert)
{
    t_Poids_Ouvert = this;
}

MarkerRecords::PoidsPointsPlaces::~PoidsPointsPlaces()
{
    t_Poids_Ouvert = mPrevious;
}

void MarkerRecords::PoidsPointsPlaces::peser(qint64 points)
{
    PoidsPointsPlaces* const ouvert = t_Poids_Ouvert;
    qint64 const deja = ouvert != nullptr ? ouvert->mTally : 0;
    qint64 const borne = ouvert != nullptr ? ouvert->mBound : kMarkerPlacedPointLimit;
    if (points > borne - deja)
        KIV_THROW(FatalError(
            appText("Cannot read the file: its placed pieces would hold more than %1 outline points, more than a "
                    "marker may hold in memory (each placed piece holds its piece's points).")
                .arg(borne)));
    if (ouvert != nullptr)
        ouvert->mTally = deja + points;
}

void CDbPolygone::write(QDataStream& stream, CDbMarkerDrawing const* drawing, CDbTissusObject* fabric, short version)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr);
    // Everything that can refuse is settled first: a refused polygon writes nothing.
    Ecriture const propre = preparerEcriture(*this, *fabric, version);
    std::optional<Ecriture> compagnon;
    if (Poly_Cut_Down != nullptr) {
        // The reader refuses a companion of a companion.
        KIV_ASSERT(Poly_Cut_Down->Poly_Cut_Down == nullptr);
        // A polygon that stores no lists is cut down again as it is read, by its
        // cut-down position: without one its reader refuses the couple.
        if (!propre.Listes && Pos_Cut_Down == nullptr)
            MarkerRecords::refuserEcriture(
                appText("The piece placed at (%1, %2) has a cut-down part but no cut-down position.")
                    .arg(numberInFull(Centre.x), numberInFull(Centre.y)));
        compagnon = preparerEcriture(*Poly_Cut_Down, *fabric, version);
    }
    ecrireEnregistrement(*this, propre, compagnon ? &*compagnon : nullptr, stream, *drawing, *fabric, version);
}

void CDbPolygone::read(QDataStream& stream, short version, CDbMarkerDrawing* drawing, CDbTissusObject* fabric,
                       CDbTissuFileObject* file, short layer, bool companion, Comptes_Listes const& counts)
{
    bool const modeFichier = drawing == nullptr && fabric == nullptr;
    KIV_ASSERT(modeFichier ? file != nullptr : drawing != nullptr && fabric != nullptr);
    QDataStream& s = stream;
    short const V = version;

    // Field 5 to the section number.
    if (V >= k_V_Index_Transfo) {
        short const sommet = lireCourtPoly(s);
        // The four levels are indexed by it.
        if (sommet < 0 || sommet > Max_Transfo_Poly_Marker_Auto())
            erreurLecture();
        Index_Transfo = sommet;
    }
    short const sommetLu = Index_Transfo;
    if (V >= k_V_Scale) {
        Scale.read(s);
        exigerFlux(s);
    }
    if (V > k_V_Anciens_Flags) {
        Cut_Info.read(s, V);
        exigerFlux(s);
    }
    No_Section = V >= k_V_Section ? lireCourtPoly(s) : short(1);

    // Fields 9 to 11 and the piece.
    Index_Grandeur = lireCourtPoly(s);
    if (V >= k_V_Affichage) {
        short const affichage = lireCourtPoly(s);
        if (V > k_V_Partie_Coupee)
            Index_Grandeur_Display = affichage;
    }
    Index_Piece = lireCourtPoly(s);
    bool hybride = false;
    CDbPieceObject* piece = nullptr;
    short quantite = 0;
    if (modeFichier) {
        hybride = Index_Piece == 0;
        if (!hybride) {
            short code = 0;
            CDbPieceFileObject* pieceFichier = file->Retourne_Piece_File_Selon_Index(Index_Piece, &code);
            if (code != 0 || pieceFichier == nullptr)
                KIV_FAIL("Unexpected error:invalid index according to the paper back of the files.");
            quantite = pieceFichier->Quantite;
        }
    } else if (fabric->Est_Tissu_Hybride()) {
        hybride = true;
        // A hybrid fabric has no piece to name.
        if (Index_Piece != 0)
            erreurLecture();
    } else {
        if (Index_Piece < 1)
            erreurLecture();
        short code = 0;
        piece = fabric->Trouve_Piece_Selon_Index(Index_Piece, &code);
        if (code != 0)
            KIV_FAIL("Unexpected error:invalid index according to the index.");
        if (piece == nullptr)
            erreurLecture();
        quantite = piece->Get_KIV_Piece_Quantite();
    }

    // Fields 12 and 13: the bundle, with truncating division as it was written.
    Bundle_Lettre = 0;
    No_Bundle = 0;
    if (V >= k_V_Bundle || modeFichier) {
        short const code = lireCourtPoly(s);
        if (code != 0 && !hybride && quantite > 0) {
            No_Bundle = static_cast<short>((code - 65) % quantite + 1);
            Bundle_Lettre = static_cast<short>((code - 65) / quantite + 65);
        }
    }
    No_Grandeur = lireCourtPoly(s);
    if (V <= k_V_Milliers_Bundle)
        No_Bundle = static_cast<short>(No_Bundle + lireCourtPoly(s) * 1000);
    // A code no writer makes would reach the bundle tables: no bundle then.
    if ((Bundle_Lettre != 0 || No_Bundle != 0)
        && (Bundle_Lettre < k_Premiere_Lettre || Bundle_Lettre > k_Derniere_Lettre || No_Bundle < 1)) {
        Bundle_Lettre = 0;
        No_Bundle = 0;
    }

    // Field 14; the orientation waits for the contour.
    int const flags = static_cast<quint16>(lireCourtPoly(s));
    bool const anciensFlags = V <= k_V_Anciens_Flags;
    bool const lirePairePli = V > k_V_Sans_Flags_Paire_Pli;
    Paire = lirePairePli && (flags & k_Bit_Paire) != 0;
    Cote = (flags & k_Bit_Cote) != 0;
    Sur_Pli = lirePairePli && (flags & k_Bit_Pli) != 0;
    Marque_Intersection = (flags & (anciensFlags ? k_Ancien_Bit_Intersection : k_Bit_Intersection)) != 0;
    bool const symX = (flags & k_Bit_Sym_X) != 0;
    bool const symY = (flags & k_Bit_Sym_Y) != 0;
    int rotations = 0;
    int quarts = 0;
    if (anciensFlags) {
        quarts = ((flags & ~k_Ancien_Bit_Intersection) >> k_Ancien_Decalage_Quarts) % 4;
        rotations = (2 * quarts) % 8;
    } else {
        rotations = (flags >> k_Decalage_Rotations) & k_Masque_Rotations;
        if ((flags & k_Bit_Rotation_Negative) != 0)
            rotations = -rotations;
    }

    // Fields 15 and 16.
    if (V >= k_V_Partie_Coupee)
        Partie_Coupee = lireCourtPoly(s);
    if (V >= k_V_Etat_Notch)
        Etat_Conversion_Notch = lireCourtPoly(s);
    bool const scale = V >= k_V_Scale && Scale.Est_En_Scale();
    bool const plain = Index_Transfo == 0 && !scale && !hybride && Etat_Conversion_Notch == 0;

    // The piece size the contour is made from.
    CDbPieceObject* pieceContour = piece;
    short grandeurContour = Index_Grandeur;
    if (!modeFichier && !hybride) {
        pieceDuContour(piece, *this, companion, &pieceContour, &grandeurContour);
        if (V >= k_V_Restaurer_Bundle) {
            short code = 0;
            Restaurer_Bundle(this, fabric, layer, &code);
            if (code != 0)
                KIV_FAIL("Unexpected error:fail to restore the binding.");
        }
    }

    // Field 17, or the lists of a plain polygon. The counts size the lists the record
    // stores from here on (a text list takes no more texts than its count), so they are
    // believed only against the bytes left. A plain polygon stores none of what they
    // count: its lists are its piece's, and counts that the file cannot bound make
    // nothing. Listed without its pieces, it has no outline at all: one blank point
    // stands in, so that turning and measuring it have a contour to work on.
    bool const listesStockees = !plain || Partie_Coupee != -1;
    if (listesStockees
        && !streamCanHold(s, qint64(counts.Points) + counts.Internes + counts.Liens + counts.Textes,
                          MarkerRecords::k_Min_Point))
        erreurLecture();
    Comptes_Listes tailles = counts;
    if (!listesStockees)
        tailles = Comptes_Listes{short(modeFichier ? 1 : 0), 0, 0, 0};
    listesNeuves(*this, tailles);
    // Links resolve their pattern lines in the drawing; a file listed without its
    // pieces has none to resolve, and an empty drawing says so.
    std::unique_ptr<CDbMarkerDrawing> sansPieces;
    if (modeFichier)
        sansPieces.reset(new CDbMarkerDrawing());
    CDbMarkerDrawing const& dessinLiens = modeFichier ? *sansPieces : *drawing;
    auto lireInternesEtLiens = [&]() {
        lireListeDans(s, V, Liste_Vect_Internes);
        Liens->read(dessinLiens, s, V);
        exigerFlux(s);
    };
    auto lireTextes = [&]() {
        if (V > k_V_Anciens_Flags) {
            readTextList(s, V, Textes);
            exigerFlux(s);
        }
    };
    bool listesDuFichier = false;
    if (!plain) {
        lireInternesEtLiens();
        lireTextes();
        listesDuFichier = true;
    } else if (Partie_Coupee != -1) {
        // A split part kept without levels by older files: its contour is the piece
        // rebuilt after the cut.
        Liste_Vect_Contour[1] = Liste_Vect_Contour[0];
        Liste_Vect_Contour[0] = Nouvelle_Liste_De_N_Vecteurs(0);
        Sorte_liste_vect_poly[1] = k_Sorte_Partie_Coupee;
        Index_Transfo = 1;
        lireListeDans(s, V, Liste_Vect_Contour[1]);
        lireInternesEtLiens();
        if (V <= k_V_Liens_A_Ordonner) {
            short code = 0;
            Optimiser_Liste_De_Liens(Liste_Vect_Contour[1], Liste_Vect_Internes, Liens, &code);
            if (code != 0)
                KIV_FAIL("Unexpected error:fail to optimalize of the link list.");
        }
        lireTextes();
        if (!modeFichier)
            Calc_Rect_Englobant_Selon_Dernier_Contour(false);
        listesDuFichier = true;
    } else if (!modeFichier) {
        // The small record stands for its piece size's lists: they are weighed before
        // they are made. A size that stores no lists has them computed from the
        // pattern, whose count is known only then: such a placement is weighed as
        // soon as it is made.
        CDbPieceGrandeurObject const* const grandeur = pieceContour->Get_Piece_Grandeur(grandeurContour);
        bool const listesDeLaGrandeur = grandeur->Contour != nullptr && grandeur->Internes != nullptr;
        if (listesDeLaGrandeur)
            MarkerRecords::PoidsPointsPlaces::peser(pointsDesListes(grandeur->Contour, grandeur->Internes));
        regenererListes(*this, drawing, pieceContour, grandeurContour);
        if (!listesDeLaGrandeur)
            MarkerRecords::PoidsPointsPlaces::peser(pointsDesListes(Liste_Vect_Contour[0], Liste_Vect_Internes));
    }

    // Fields 18 to 23.
    if (lireCourtPoly(s) != -1)
        Blocking = lireBlocking(s, V, Blocking);
    if (V > k_V_Anciens_Flags && lireCourtPoly(s) != 0) {
        auto* record = new CDbCutDownObject();
        Detruire_Le_Cut_Down_Hdl(&Pos_Cut_Down);
        Pos_Cut_Down = record;
        record->read(s);
        exigerFlux(s);
    }
    std::unique_ptr<CDbPolygone> aCouper;
    short const n1 = lireCourtPoly(s);
    short const n2 = lireCourtPoly(s);
    short const n3 = lireCourtPoly(s);
    short const n4 = V > k_V_Anciens_Flags ? lireCourtPoly(s) : short(0);
    if (n1 != -1) {
        // No companion has a companion of its own: a nested record would recurse
        // without bound.
        if (companion || n1 < 0 || n2 < 0 || n3 < 0 || n4 < 0)
            erreurLecture();
        aCouper.reset(new CDbPolygone());
        aCouper->read(s, V, drawing, fabric, file, layer, true, Comptes_Listes{n1, n2, n3, n4});
        if (V <= k_V_Anciens_Flags && Pos_Cut_Down == nullptr)
            Pos_Cut_Down = new CDbCutDownObject();
        // A polygon that stores its levels has its cut-down level already; only a
        // plain one is cut down again below.
        if (!plain) {
            delete Poly_Cut_Down;
            Poly_Cut_Down = aCouper.release();
        }
    }
    double const angle = lireFloat(s);
    double const aire = lireFloat(s);
    t_Point2D centre;
    if (V > k_V_Centre_Float) {
        centre.x = lireDouble(s);
        centre.y = lireDouble(s);
    } else {
        centre.x = lireFloat(s);
        centre.y = lireFloat(s);
    }
    // A plain polygon is moved by its centre and its area computed again: from a
    // centre far enough out, that area would no longer fit the float it is saved as.
    if (!Coordonnee_Admise(centre.x) || !Coordonnee_Admise(centre.y))
        erreurLecture();

    // The orientation.
    if (plain && Partie_Coupee == -1) {
        orienterRebati(*this, symX, symY, anciensFlags, quarts, rotations, angle);
    } else {
        Sym_X = symX;
        Sym_Y = symY;
        Nb_Rotations_45 = static_cast<signed char>(rotations);
    }
    Angle_Fin = angle;
    Rect_Reel rect;
    readRectCM(s, &rect);
    exigerFlux(s);
    if (!std::isfinite(rect.Bas) || !std::isfinite(rect.Gauche) || !std::isfinite(rect.Haut)
        || !std::isfinite(rect.Droite))
        erreurLecture();
    Rect_Englobant = rect;

    // Field 25.
    if (!plain) {
        bool const niveauxStockes = sommetLu >= 1;
        for (short niveau = 0; niveau <= sommetLu; ++niveau) {
            lireCourtPoly(s);
            if (niveau == 0)
                lireListeDans(s, V, Liste_Vect_Contour[0]);
            else
                Remplace_Contour(niveau, lireNouvelleListe(s, V));
            if (niveauxStockes) {
                short const sorte = lireCourtPoly(s);
                if (sorte < 0 || sorte > k_Sorte_Max)
                    erreurLecture();
                Sorte_liste_vect_poly[niveau] = sorte;
            }
        }
        CDbMarkPointObject origine = CDbMarkerShareGlobales::instance()->getOriginePoint();
        origine.x = centre.x;
        origine.y = centre.y;
        Centre = origine;
    }
    // Links read from the file end on points the file gave.
    if (listesDuFichier && !Extremites_Liens_Valides(Liens, contourDesLiens(*this), Liste_Vect_Internes))
        erreurLecture();

    if (plain) {
        if (!modeFichier) {
            placerRebati(*this, centre);
        } else {
            Centre.x = centre.x;
            Centre.y = centre.y;
        }
        if (aCouper != nullptr) {
            if (!modeFichier) {
                KIV_ASSERT(Pos_Cut_Down != nullptr);
                bool au_dela = false;
                short code = 0;
                try {
                    fabric->Cut_Down_Polys(layer, this, aCouper.get(), Pos_Cut_Down->Alignement_X,
                                           Pos_Cut_Down->Offset_X, Pos_Cut_Down->Alignement_Y, Pos_Cut_Down->Offset_Y,
                                           &au_dela, &code, nullptr);
                } catch (CDbUnionPolygonesException const&) {
                    // Outlines whose union cannot be walked are a couple the file cannot
                    // hold; the walk's own exception is no standard one.
                    code = 1;
                }
                if (code != 0)
                    KIV_FAIL("Unexpected error:invalid cut down polygons.");
                aCouper.release();
            } else {
                // Listing a file keeps the couple as it stands.
                delete Poly_Cut_Down;
                Poly_Cut_Down = aCouper.release();
            }
        }
        if (Sur_Pli) {
            // A fold stored apart by older files.
            if (Index_Transfo >= Max_Transfo_Poly_Marker_Auto())
                erreurLecture();
            lireCourtPoly(s);
            CDbVecteursObjectTable* pli = lireNouvelleListe(s, V);
            short const niveau = static_cast<short>(Index_Transfo + 1);
            Remplace_Contour(niveau, pli);
            Index_Transfo = niveau;
            Sorte_liste_vect_poly[niveau] = k_Sorte_Pli;
            Calc_Rect_Englobant_Selon_Dernier_Contour(false);
        }
        Calculer_Aire_Du_Poly(!modeFichier && fabric->Mode_Pli != 0);
    } else {
        Aire = aire;
    }

    // Fields 26 to 28.
    if (V >= k_V_Index_Transfo) {
        Centre.Direction_Notch_X = static_cast<float>(lireFloat(s));
        Centre.Direction_Notch_Y = static_cast<float>(lireFloat(s));
        Centre.Caracteristique = lireCourtPoly(s);
    } else if (!modeFichier) {
        CDbTextObject::Calcul_Centre_Texte(&Centre, Get_Liste_Dernier_Contour(), Rect_Englobant);
    }

    Rect_Englobant = rect;
    reprendreDecoupe(*this);
}

bool Refaire_Comme_A_La_Lecture(CDbPolygone& p, CDbMarkerDrawing* drawing, CDbTissusObject* fabric)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr);
    // What the reader rebuilds: a polygon its writer saves plain, whole, on a fabric of
    // pieces, with nothing the rebuilding would add a level for.
    if (p.Index_Transfo != 0 || p.Scale.Est_En_Scale() || p.Etat_Conversion_Notch != 0 || fabric->Est_Tissu_Hybride()
        || p.Partie_Coupee != -1 || p.Poly_Cut_Down != nullptr || p.Pos_Cut_Down != nullptr || p.Sur_Pli
        || p.Blocking.Un_Blocking_Existe())
        return false;
    short code = 0;
    CDbPieceObject* piece = fabric->Trouve_Piece_Selon_Index(p.Index_Piece, &code);
    if (code != 0 || piece == nullptr)
        return false;
    CDbPieceObject* pieceContour = piece;
    short grandeurContour = p.Index_Grandeur;
    pieceDuContour(piece, p, false, &pieceContour, &grandeurContour);
    // The fields the record stores apart from the outline, which the reader reads
    // after it has placed the polygon.
    float const notchX = p.Centre.Direction_Notch_X;
    float const notchY = p.Centre.Direction_Notch_Y;
    short const caracteristique = p.Centre.Caracteristique;
    bool const symX = p.Sym_X;
    bool const symY = p.Sym_Y;
    int const rotations = p.Nb_Rotations_45;
    double const angle = p.Angle_Fin;

    t_Point2D const centre(p.Centre.x, p.Centre.y);
    listesNeuves(p, CDbPolygone::Comptes_Listes{0, 0, 0, 0});
    regenererListes(p, drawing, pieceContour, grandeurContour);
    orienterRebati(p, symX, symY, false, 0, rotations, angle);
    p.Angle_Fin = angle;
    placerRebati(p, centre);
    p.Calculer_Aire_Du_Poly(fabric->Mode_Pli != 0);
    p.Centre.Direction_Notch_X = notchX;
    p.Centre.Direction_Notch_Y = notchY;
    p.Centre.Caracteristique = caracteristique;
    reprendreDecoupe(p);
    return true;
}

} // namespace KivSystem
