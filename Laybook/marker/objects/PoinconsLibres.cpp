/*
 * Keeps the free punches of fabric layers and picks those a cut export writes. Two rules decide
 * everything: a punch stays clear of the edges of the layer's occupied area, and of the outline of
 * each piece. The layer's manager applies them to placed groups to drop punches that no longer
 * fit; the extractor applies them to a list of polygons, after shifting each punch to where its
 * layer lies in the export. Both share the same geometric tests, so a change to a distance here
 * moves both. Containers hold punches by value, and each copy owns its own point while pointing to
 * the one shared punch record.
 */
#include "Laybook/marker/objects/PoinconsLibres.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerObject.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/PolygoneTable.h"
#include "Laybook/marker/objects/Polygone_Groupes.h"
#include "Laybook/marker/settings/MarkerOptions.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/pattern/points/Point_Caract.h"

#include <QCoreApplication>
#include <QString>
#include <QVector>
#include <stdexcept>

namespace KivSystem {

QString const CDbPoinconsLibres::mObjectName = QStringLiteral("CDbPoinconsLibres");

// The function-local static is built on first use and lives until the program ends, so points may
// hold its address without owning it.
t_Punch_Carac& CDbPoinconsLibres::s_poincon_carac()
{
    static t_Punch_Carac poincon;
    return poincon;
}

// The point must exist before Initialiser_Carac_Poincon runs, since that method writes through it.
CDbPoinconsLibres::CDbPoinconsLibres(t_Point2D const& position) : QObject(nullptr), Point(new CDbMarkPointObject())
{
    Point->x = position.x;
    Point->y = position.y;
    Initialiser_Carac_Poincon();
}

CDbPoinconsLibres::CDbPoinconsLibres(CDbMarkPointObject const& point) : QObject(nullptr)
{
    Aux_Creation(point);
}

// QObject cannot be copied, so its base starts afresh without parent or connections; only the
// point is carried over. This is what lets a vector hold punches by value.
CDbPoinconsLibres::CDbPoinconsLibres(CDbPoinconsLibres const& other) : QObject(nullptr)
{
    Aux_Creation(*other.Point);
}

CDbPoinconsLibres& CDbPoinconsLibres::operator=(CDbPoinconsLibres const& other)
{
    // Without this test, self-assignment would destroy the point it is about to copy from.
    if (this != &other) {
        Aux_Destruction();
        Aux_Creation(*other.Point);
    }
    return *this;
}

CDbPoinconsLibres::~CDbPoinconsLibres()
{
    Aux_Destruction();
}

// Overwrites Point without freeing it, so an object that already has a point goes through
// Aux_Destruction first, as the assignment does.
void CDbPoinconsLibres::Aux_Creation(CDbMarkPointObject const& source)
{
    auto* point = new CDbMarkPointObject();
    // The new point belongs to nobody until it is stored in Point, so a throw while the identifier
    // is set has to free it here.
    try {
        point->Set_Num_ID(source.Get_Num_ID());
    } catch (...) {
        delete point;
        throw;
    }
    point->x = source.x;
    point->y = source.y;
    Point = point;
    Initialiser_Carac_Poincon();
}

void CDbPoinconsLibres::Aux_Destruction()
{
    if (Point == nullptr)
        return;
    // Detached before the delete so that the point's destruction cannot reach the shared record,
    // which the other free punches still use.
    Point->Punch = nullptr;
    delete Point;
    Point = nullptr;
}

// Turns Point into a free punch and ties it to the shared record. The sizes are written again for
// each punch created, always with the same values, so changing them on the record for one punch
// would not last and would affect all.
t_Punch_Carac* CDbPoinconsLibres::Initialiser_Carac_Poincon()
{
    setObjectName(mObjectName);
    t_Punch_Carac& poincon = s_poincon_carac();
    // The fifth and the tenth of the values that precede the shape matrix.
    poincon.Taille_1 = 0.5f;
    poincon.Taille_6 = 1.0f;
    Point->Caracteristique = 6;
    Point->Punch = &poincon;
    return &poincon;
}

CDbConteneurPoinconsLibres::~CDbConteneurPoinconsLibres() = default;

// Stores a copy. Growing the vector copies the punches again and destroys the old ones, so a
// reference from Avoir_Poincon or a pointer from Get_Point must not be kept across an addition.
void CDbConteneurPoinconsLibres::Ajouter_Poincon(CDbPoinconsLibres const& punch)
{
    Poincons.push_back(punch);
}

CDbPoinconsLibres const& CDbConteneurPoinconsLibres::Avoir_Poincon(t_1_Based const& index) const
{
    // Index 1 reads element 0. Index 0 gives -1, which becomes a huge unsigned value, so at()
    // throws for it just as for an index past the end.
    return Poincons.at(static_cast<std::size_t>(static_cast<short>(index) - 1));
}

void CDbConteneurPoinconsLibres::Supprimer_Tous_Les_Poincons()
{
    Poincons.clear();
}

CDbGestPoinconsLibres::~CDbGestPoinconsLibres() = default;

t_Point2D CDbPoinconsLibres::Avoir_Position() const
{
    return t_Point2D(Point->x, Point->y);
}

void CDbPoinconsLibres::Deplacer(t_Point2D const& v)
{
    Point->x += v.x;
    Point->y += v.y;
}

// The square is given as left, top, right, bottom with y growing upwards: for a punch at (10, 20)
// the small one is 9.5, 20.5, 10.5, 19.5 and the large one 9, 21, 11, 19.
Rect_Reel CDbPoinconsLibres::Calculer_Rectangle_Englobant(bool large) const
{
    double const demi = large ? 1.0 : 0.5;
    return Rect_Reel(Point->x - demi, Point->y + demi, Point->x + demi, Point->y - demi);
}

namespace {

// A punch this close to a piece's outline would be cut with the piece.
constexpr double kDistancePiece = 1.0;
// A layer no longer than this holds nothing to cut.
constexpr double kLongueurNulle = 0.00006;
constexpr int kSorteBlocking = 1;

// The rectangle grown by the punch distance, an empty one holding nothing.
bool Rectangle_Tient(Rect_Reel const& rect, t_Point2D const& position)
{
    if (rect.Vide)
        return false;
    return rect.Outset_Rect_CM(kDistancePiece).Inclut_Point(position);
}

} // namespace

// A layer without a group table makes any punch invalid, whereas an existing but empty table
// leaves only the occupied area to satisfy.
bool CDbGestPoinconsLibres::Est_Poincon_Valide(CDbPoinconsLibres const& punch) const
{
    KIV_ASSERT(Layer != nullptr);
    if (Layer->Groupes_Places == nullptr || !CDbExtracteurPoinconsLibres::Est_Poincon_Dans_Layer_Occupe(punch, Layer))
        return false;
    CDbGrPolysObjectIter groupes(Layer->Groupes_Places);
    CDbGrPolysObject* groupe = nullptr;
    while (groupes.Suivant(&groupe)) {
        if (CDbExtracteurPoinconsLibres::Est_Poincon_Dans_Interieur_GrPolys(punch, *groupe))
            return false;
    }
    return true;
}

void CDbGestPoinconsLibres::Supprimer_Poincons_Invalides()
{
    KIV_ASSERT(Layer != nullptr);
    // Est_Poincon_Valide would refuse every punch here, so they are cleared without being tested.
    if (Layer->Groupes_Places == nullptr) {
        Supprimer_Tous_Les_Poincons();
        return;
    }
    // Every punch is judged before one goes, so that a failing test removes nothing.
    std::vector<bool> valides;
    valides.reserve(Poincons.size());
    for (CDbPoinconsLibres const& poincon : Poincons)
        valides.push_back(Est_Poincon_Valide(poincon));
    std::vector<CDbPoinconsLibres> gardes;
    gardes.reserve(Poincons.size());
    for (std::size_t i = 0; i < Poincons.size(); ++i) {
        if (valides[i])
            gardes.push_back(Poincons[i]);
    }
    // The swap comes last and copies no punch: if a copy above throws, the manager still has its
    // full list. The punches kept stay in their order.
    Poincons.swap(gardes);
}

// With the small square, a punch at (10, 20) is hit by a click at (10.4, 19.6) but not by one at
// (10.6, 20). Overlapping squares all lose their punch at the same click.
bool CDbGestPoinconsLibres::Supprimer_Poincons_Clics(t_Point2D const& click)
{
    std::vector<CDbPoinconsLibres> gardes;
    gardes.reserve(Poincons.size());
    for (CDbPoinconsLibres const& poincon : Poincons) {
        if (!poincon.Calculer_Rectangle_Englobant(false).Inclut_Point(click))
            gardes.push_back(poincon);
    }
    bool const retire = gardes.size() != Poincons.size();
    Poincons.swap(gardes);
    return retire;
}

void CDbGestPoinconsLibres::Supprimer_Poincons_Invalides(CDbMarkerDrawing* drawing)
{
    KIV_ASSERT(drawing != nullptr);
    CDbTissusObject* tissu = drawing->Avoir_Tissu_Courant();
    KIV_ASSERT(tissu != nullptr);
    short code = 0;
    short const nombre = drawing->Nombre_De_Layers_Du_Document(&code);
    // The drawing's layers and the fabric's layers are read below with the same 0-based index, so
    // their counts must agree before the loop starts.
    if (code != 0 || tissu->Layers == nullptr || nombre != tissu->Layers->size())
        KIV_THROW(FatalError(QCoreApplication::translate("CDbGestPoinconsLibres", "Unexpected error:invalid layers.")));
    CDbLayerObjectTable& layers = drawing->getLayerObjectTable();
    for (short i = 0; i < nombre; ++i) {
        CDbLayerObject const* layer = layers[i];
        CDbLayerTissuObject* layerTissu = tissu->Layers->at(i);
        // A layer of rank 0 is passed over and keeps its punches, even those the test would
        // refuse.
        if (layer == nullptr || Rang_Du_Layer(*layer, true) == 0 || layerTissu == nullptr)
            continue;
        KIV_ASSERT(layerTissu->Poincons_Libres != nullptr);
        layerTissu->Poincons_Libres->Supprimer_Poincons_Invalides();
    }
}

// Counts as inside a punch within the contour or less than 1 from it: one standing 0.9 outside is
// in, one at exactly 1.0 is out.
bool CDbExtracteurPoinconsLibres::Est_Poincon_Dans_Interieur_Polygone(CDbPoinconsLibres const& punch,
                                                                      t_Acces_Liste_Vecteurs const& contour)
{
    KIV_ASSERT(contour.Get_Table() != nullptr);
    t_Point2D const position = punch.Avoir_Position();
    return Est_Dans_Liste_Vect(position, contour) || Calculer_Distance_Minimale(position, contour) < kDistancePiece;
}

// The large square has to fit, which keeps the punch's centre about 1 away from the four edges.
// With an occupied length of 100, a punch at x 99.5 is refused because its square reaches 100.5.
bool CDbExtracteurPoinconsLibres::Est_Poincon_Dans_Layer_Occupe(CDbPoinconsLibres const& punch,
                                                                CDbLayerTissuObject const* layer)
{
    KIV_ASSERT(layer != nullptr);
    Rect_Reel const occupe(0.0, layer->Largeur, layer->Longueur_Occupee, 0.0);
    return punch.Calculer_Rectangle_Englobant(true).Est_Inclus(occupe);
}

bool CDbExtracteurPoinconsLibres::Est_Poincon_Dans_Interieur_GrPolys(CDbPoinconsLibres const& punch,
                                                                     CDbGrPolysObject const& group)
{
    t_Point2D const position = punch.Avoir_Position();
    if (!Rectangle_Tient(group.Rect_Englobant, position))
        return false;
    // Once the group has fused contours, the first fused blocking contour decides alone and the
    // pieces are not looked at one by one.
    if (group.Contours_Fusion != nullptr)
        return Est_Poincon_Dans_Interieur_Polygone(punch, group.Get_Premier_Contour_Blocking_Fusion());
    bool const couperBlocking = CDbMarkerShareGlobales::instance()->getCutBlocking();
    CDbPolygoneIter polygones(group.Premier_Poly);
    CDbPolygone* polygone = nullptr;
    while (polygones.Suivant(&polygone)) {
        // The current transformation level is the index of the contour to test; it is checked
        // first because it indexes the arrays below.
        short niveau = polygone->Index_Transfo;
        KIV_ASSERT(niveau >= 0 && niveau <= CDbPolygone::Max_Transfo_Poly_Marker_Auto());
        Rect_Reel rect(polygone->Get_Rectangle_Englobant());
        // When blocking is not cut, a blocking contour gives way to the one a level below: level 2
        // of blocking kind is tested as level 1.
        if (!couperBlocking && polygone->Sorte_liste_vect_poly[niveau] == kSorteBlocking) {
            // Level kinds come from files: a blocking contour with nothing under it is refused.
            KIV_ASSERT(niveau > 0);
            --niveau;
            KIV_ASSERT(polygone->Liste_Vect_Contour[niveau] != nullptr);
            CDbMarkPointObject centre;
            // The rectangle must follow the change of level, so that the quick test and the exact
            // one concern the same contour. The centre is only there to receive the call's other
            // result.
            Calcul_Rect_Englobant(&rect, &centre, false, polygone->Liste_Vect_Contour[niveau]);
        }
        CDbVecteursObjectTable* contour = polygone->Liste_Vect_Contour[niveau];
        KIV_ASSERT(contour != nullptr);
        if (Rectangle_Tient(rect, position) && Est_Poincon_Dans_Interieur_Polygone(punch, contour))
            return true;
    }
    return false;
}

// The polygons must already lie where the export puts them, as the punch does. An empty list
// accepts every punch.
bool CDbExtracteurPoinconsLibres::Est_Poincon_Dans_Aucun_Polygone_A_Decouper(
    CDbPoinconsLibres const& punch, e_Export_Cut_File kind, bool flag,
    std::vector<CDbPolygone const*> const& polygons) const
{
    t_Point2D const position = punch.Avoir_Position();
    for (CDbPolygone const* polygone : polygons) {
        KIV_ASSERT(polygone != nullptr);
        if (!Rectangle_Tient(polygone->Get_Rectangle_Englobant(), position))
            continue;
        CDbVecteursObjectTable* contour = nullptr;
        bool blockingOuFusion = false;
        bool separement = false;
        // The polygon chooses its own contour from the export kind and the flag; the two booleans
        // are received but play no part in the decision.
        polygone->Le_Contour_Actif_Pour_Decouper(kind, flag, &contour, &blockingOuFusion, &separement);
        if (Est_Poincon_Dans_Interieur_Polygone(punch, contour))
            return false;
    }
    return true;
}

std::vector<CDbPolygone const*>
CDbExtracteurPoinconsLibres::Convertir_Liste_Polygones(QVector<CDbPolygone*> const& polygons)
{
    return std::vector<CDbPolygone const*>(polygons.cbegin(), polygons.cend());
}

// Copies pointers only: the polygons stay with their owner and must outlive the returned list. A
// null table gives an empty list.
std::vector<CDbPolygone const*> CDbExtracteurPoinconsLibres::Convertir_Liste_Polygones(CDbPolygoneTable* polygons)
{
    if (polygons == nullptr)
        return {};
    return std::vector<CDbPolygone const*>(polygons->cbegin(), polygons->cend());
}

// Walks the layers by rank, keeps the punches that pass both tests and adds them, in export
// coordinates, to what the result already holds.
void CDbExtracteurPoinconsLibres::Extraire_Poincons_A_Decouper(CDbMarkerDrawing const& drawing, CDbTissusObject* fabric,
                                                               e_Export_Cut_File kind, bool flag,
                                                               std::vector<CDbPolygone const*> const& polygons,
                                                               CDbConteneurPoinconsLibres* result) const
{
    KIV_ASSERT(fabric != nullptr && result != nullptr && fabric->Layers != nullptr);
    // The result grows only once every layer has been read.
    CDbConteneurPoinconsLibres trouves;
    CDbLayerObjectTable layers = drawing.getLayerObjectTable();
    double decalage = 0.0;
    for (short rang = 1; rang <= drawing.Get_Nb_Layers(); ++rang) {
        // The index returned is 1-based, hence the subtraction below; a rank with no matching
        // fabric layer is skipped.
        short const index = layers.Retourne_Index_Layer_Pour_Rang_Donne(rang, false);
        if (index < 1 || index > fabric->Layers->size())
            continue;
        CDbLayerTissuObject const* layer = fabric->Layers->at(index - 1);
        // Leaving here also skips the offset update, so an empty layer takes neither length nor
        // spacing in the export.
        if (layer == nullptr || layer->Longueur_Occupee <= kLongueurNulle)
            continue;
        KIV_ASSERT(layer->Poincons_Libres != nullptr);
        CDbGestPoinconsLibres const& gestion = *layer->Poincons_Libres;
        for (int i = 1; i <= gestion.Get_Nb_Poincons(); ++i) {
            // Works on a copy because the shift below must not move the punch kept by the layer.
            CDbPoinconsLibres copie(gestion.Avoir_Poincon(t_1_Based(static_cast<short>(i))));
            // The layer is tested where the punch stands on it, the pieces where the
            // export lays it, the layers one after the other along x.
            if (!Est_Poincon_Dans_Layer_Occupe(copie, layer))
                continue;
            if (decalage != 0.0)
                copie.Deplacer(t_Point2D(decalage, 0.0));
            if (Est_Poincon_Dans_Aucun_Polygone_A_Decouper(copie, kind, flag, polygons))
                trouves.Ajouter_Poincon(copie);
        }
        // Each layer starts after the previous one and the spacing: with an occupied length of 200
        // and a spacing of 5, a punch at x 10 on the second layer is exported at 215.
        decalage += layer->Longueur_Occupee + Pref_Plot_Options_Marker().Get_Espace_Entre_Layers();
    }
    for (int i = 1; i <= trouves.Get_Nb_Poincons(); ++i)
        result->Ajouter_Poincon(trouves.Avoir_Poincon(t_1_Based(static_cast<short>(i))));
}

void CDbExtracteurPoinconsLibres::Extraire_Poincons_Export_ANSI_Parvex(CDbMarkerDrawing const& drawing,
                                                                       CDbTissusObject* fabric,
                                                                       QVector<CDbPolygone*> const& polygons,
                                                                       CDbConteneurPoinconsLibres* result) const
{
    Extraire_Poincons_A_Decouper(drawing, fabric, e_Export_Cut_Type_1, true, Convertir_Liste_Polygones(polygons),
                                 result);
}

// Differs from the Parvex export by the flag, false here, which reaches the polygon's choice of
// contour, and by taking a table that may be null.
void CDbExtracteurPoinconsLibres::Extraire_Poincons_Export_ANSI(CDbMarkerDrawing const& drawing,
                                                                CDbTissusObject* fabric, CDbPolygoneTable* polygons,
                                                                CDbConteneurPoinconsLibres* result) const
{
    Extraire_Poincons_A_Decouper(drawing, fabric, e_Export_Cut_Type_1, false, Convertir_Liste_Polygones(polygons),
                                 result);
}

void CDbExtracteurPoinconsLibres::Extraire_Poincons_Vue_Parvex(CDbMarkerDrawing const& drawing, CDbTissusObject* fabric,
                                                               CDbConteneurPoinconsLibres* result) const
{
    // No cut-view list yet: no polygon to keep the punches off.
    std::vector<CDbPolygone const*> polygones;
    // Without the list, only the occupied area of each layer still filters the punches.
    if (drawing.Polys_Cut != nullptr)
        polygones = Convertir_Liste_Polygones(*drawing.Polys_Cut);
    Extraire_Poincons_A_Decouper(drawing, fabric, e_Export_Cut_Type_3, true, polygones, result);
}

} // namespace KivSystem
