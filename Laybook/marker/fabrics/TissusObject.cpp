/*
 * Holds the working side of a fabric: a singly linked chain of pieces headed by Premiere_Piece, a
 * table of layers with their placed groups, and the fabric's own notch, swatch and style tables.
 * Piece lookups walk the chain, or use the index in Table_Ouverte while one is open, so inserting
 * or deleting a piece closes the open tables before relinking. Layer figures such as occupied
 * length and placed area are stored values, refreshed by the recalculation methods after groups
 * change. The free functions build and destroy fabrics, find them by name and keep the chain
 * sorted by area. Failures mostly come back through an error pointer, with 0 for success, and
 * layers, pieces and fabrics are numbered from 1.
 */
#include "Laybook/marker/fabrics/TissusObject.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/base/MarkerErrorCodes.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/fabrics/IndexPiecesTissu.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/MarquesRepriseObject.h"
#include "Laybook/marker/fabrics/Synchro_Tissus_Styles.h"
#include "Laybook/marker/fabrics/TissuStylesObjectTable.h"
#include "Laybook/marker/fabrics/TissusObject_p.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/links/IndexPorteursLiens.h"
#include "Laybook/marker/groups/GroupeUtility.h"
#include "Laybook/marker/objects/LineObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/PolygoneTable.h"
#include "Laybook/marker/objects/Polygone_Groupes.h"
#include "Laybook/marker/pieces/CutDownObject.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/marker/styles/LayerGrandeursObjectTable.h"
#include "Laybook/marker/styles/MarkSensVetement.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "Laybook/pattern/grading/Gradation.h"
#include "Laybook/pattern/notches/Notch.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QList>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

namespace KivSystem {

// A fabric without a layer table counts as having 0 layers, so callers can loop from 1 to the
// result without testing the table first.
short Nombre_Layers_Tissu(CDbTissusObject const& fabric)
{
    return fabric.Layers == nullptr ? 0 : static_cast<short>(fabric.Layers->size());
}

namespace {

// Lengths, gaps and surfaces below this count as nothing.
constexpr double k_Longueur_Nulle = 0.00006;

// These codes are handed back through the error pointers, where 0 stands for success.
constexpr short kErreurNomVide = 3014;
constexpr short kErreurPasDeTissuOuDeStyle = 3015;
constexpr short kErreurPasDePiece = 3016;
constexpr short kErreurPasDeStyle = 3033;

// A fabric made otherwise than by Nouveau_Tissus may have no table yet.
t_Notch_Table_Conversion& Table_De_Notches(CDbTissusObject& fabric)
{
    // The table is created on first use, and the fabric then owns it: the destructor deletes it.
    if (fabric.Table_Conversion_Notches == nullptr)
        fabric.Table_Conversion_Notches = new t_Notch_Table_Conversion();
    return *fabric.Table_Conversion_Notches;
}


} // namespace

// The open tables are closed first, while the pieces they refer to still exist. The layer table
// holds plain pointers, so each layer is deleted before the table itself. When Detruire_Tissus has
// already freed the layers it leaves Layers null and that block is skipped.
CDbTissusObject::~CDbTissusObject()
{
    Fermer_Tables_Chaine();
    Detruire_Liste_Pieces(&Premiere_Piece);
    if (Layers != nullptr) {
        for (CDbLayerTissuObject* layer : *Layers)
            delete layer;
        delete Layers;
        Layers = nullptr;
    }
    delete Sens_Styles;
    delete Lignes_Swatch_Horizontales;
    delete Lignes_Swatch_Verticales;
    delete Marques_Reprise;
    delete Table_Conversion_Notches;
    delete Styles_Tissu;
}

// The argument is ignored: the table starts empty, and code that wants slots to fill has to size
// it afterwards.
CDbTissusObjectTable::CDbTissusObjectTable(int) {}

void CDbTissusObject::setTissusName(QString name)
{
    // Control characters such as tabs and line breaks are dropped, so "Top\n" is kept as "Top";
    // ordinary spaces are printable and stay. The name came in by value, so the caller's string is
    // not altered.
    name.removeIf([](QChar c) { return !c.isPrint(); });
    Nom = name;
}

// The result is the rotation in degrees from the settings, or 0 when rotation is switched off or
// the fabric is one-way.
short CDbTissusObject::Valeur_Rotation_Permise()
{
    CDbMarkerShareGlobales const* settings = CDbMarkerShareGlobales::instance();
    if (settings->getGLMKRotationOn() && !Sens_Unique)
        return settings->getGLMKRotationDegre();
    return 0;
}

// The switch, the maximum and the step must all be set: a positive maximum with a step of 0 still
// gives 0.0. Sens_Unique plays no part here, unlike in Valeur_Rotation_Permise.
double CDbTissusObject::Valeur_Rotation_Fine_Permise()
{
    CDbMarkerShareGlobales const* settings = CDbMarkerShareGlobales::instance();
    if (settings->getRotFineOn() && settings->getRotFineMax() > 0 && settings->getRotFinePas() > 0)
        return settings->getRotFineMax();
    return 0.0;
}

// The shared setting alone is not enough: a one-way fabric refuses the symmetry even when it is
// switched on.
bool CDbTissusObject::Symetrie_X_Permise()
{
    return CDbMarkerShareGlobales::instance()->getSymOnX() && !Sens_Unique;
}

bool CDbTissusObject::Symetrie_Y_Permise()
{
    return CDbMarkerShareGlobales::instance()->getSymOnY() && !Sens_Unique;
}

// The answer comes from the piece behind the polygon, or from the fabric being one-way. A polygon
// whose piece is not found also gives false, so false alone does not tell the two cases apart.
bool CDbTissusObject::Le_Poly_Gauche_Symetrie_X(CDbPolygone* polygon, short* error)
{
    CDbPieceObject* piece = Piece_Du_Polygone(*this, polygon, error);
    if (piece == nullptr)
        return false;
    return piece->Get_KIV_Double_Sym_X_On() || Sens_Unique;
}

// Having a table is not enough, since Table_De_Notches creates empty ones; the flag inside the
// table tells whether a conversion is defined.
bool CDbTissusObject::Existe_Conversion_Notches() const
{
    return Table_Conversion_Notches != nullptr && Table_Conversion_Notches->Conversion_Cran_Existe;
}

void CDbTissusObject::Set_Liste_Notches_Converties(t_Notch_Table_Conversion const& table)
{
    // Copy before destroying: the argument may be this fabric's own table.
    auto* copie = new t_Notch_Table_Conversion(table);
    delete Table_Conversion_Notches;
    Table_Conversion_Notches = copie;
}

// The table is emptied rather than deleted, and a fabric that had none gets an empty one.
void CDbTissusObject::Annule_Notches_Converties()
{
    Table_De_Notches(*this).Vide_Notches();
}

// The result is a copy. Without a conversion it is a fresh table filled with the five default
// notches, and the fabric itself is left unchanged.
t_Notch_Table_Conversion CDbTissusObject::Avoir_Table_Conversion() const
{
    if (Existe_Conversion_Notches())
        return *Table_Conversion_Notches;
    t_Notch_Table_Conversion table;
    table.Remplis_Avec_5_Notches_Par_Defaut();
    return table;
}

void CDbTissusObject::writeTableNotch(QDataStream& stream, short version) const
{
    // A fabric without a table still writes an empty one, because readTableNotch reads a table
    // unconditionally; writing nothing would shift whatever follows in the stream.
    if (Table_Conversion_Notches == nullptr)
        t_Notch_Table_Conversion().write(stream, version);
    else
        Table_Conversion_Notches->write(stream, version);
}

void CDbTissusObject::readTableNotch(QDataStream& stream, short version)
{
    Table_De_Notches(*this).read(stream, version);
}

// Moves the stream past a stored table without needing a fabric to read it into.
void CDbTissusObject::skipTableNotch(QDataStream& stream, short version)
{
    t_Notch_Table_Conversion::skip(stream, version);
}

short CDbTissusObject::Compte_Nb_De_Pieces_Du_Tissus() const
{
    short nombre = 0;
    for (CDbPieceObject* piece = Premiere_Piece; piece != nullptr; piece = piece->Get_Piece_Suivante())
        ++nombre;
    return nombre;
}

// Positions start at 1, so 0 is free to mean failure: a null piece gives kErreurPasDePiece and a
// piece outside the chain gives kErreurIntrouvable.
short CDbTissusObject::Retourne_Index_Piece_Dans_Tissu(CDbPieceObject* piece, short* error)
{
    *error = 0;
    if (piece == nullptr) {
        *error = kErreurPasDePiece;
        return 0;
    }
    short index = 1;
    for (CDbPieceObject* courante = Premiere_Piece; courante != nullptr;
         courante = courante->Get_Piece_Suivante(), ++index) {
        if (courante == piece)
            return index;
    }
    *error = kErreurIntrouvable;
    return 0;
}

// The inverse of Retourne_Index_Piece_Dans_Tissu. An index below 1 is out of limits, while one
// past the last piece is reported as not found, whether the open table or the chain answers.
CDbPieceObject* CDbTissusObject::Trouve_Piece_Selon_Index(short index, short* error)
{
    *error = 0;
    if (index < 1) {
        *error = kErreurHorsLimites;
        return nullptr;
    }
    CDbPieceObject* piece = nullptr;
    if (Table_Ouverte != nullptr) {
        std::vector<CDbPieceObject*> const& pieces = Table_Ouverte->Pieces;
        // The table is 0-based: index 3 reads pieces[2], and is accepted only when the table holds
        // at least 3 pieces.
        if (static_cast<std::size_t>(index) <= pieces.size())
            piece = pieces[static_cast<std::size_t>(index - 1)];
    } else {
        piece = Premiere_Piece;
        // Index 1 takes no step and index 3 takes two; a chain that ends early leaves piece null.
        for (short position = 1; piece != nullptr && position < index; ++position)
            piece = piece->Get_Piece_Suivante();
    }
    if (piece == nullptr)
        *error = kErreurIntrouvable;
    return piece;
}

// Only the two links between fabric and table are cut; the table is not deleted here. Clearing its
// Tissu pointer keeps it from referring to a fabric that has changed or gone. Calling this with no
// open table does nothing.
void CDbTissusObject::Fermer_Table_Pieces()
{
    if (Table_Ouverte == nullptr)
        return;
    Table_Ouverte->Tissu = nullptr;
    Table_Ouverte = nullptr;
}

// Must run before the piece chain changes, because both tables describe the chain as it was when
// they were opened; an index kept open across an edit would return stale or destroyed pieces.
void CDbTissusObject::Fermer_Tables_Chaine()
{
    Fermer_Table_Pieces();
    if (Table_Porteurs != nullptr)
        Table_Porteurs->Fermer();
}

// Style 0 is refused with an error, and a style with no piece on this fabric gives null with
// kErreurIntrouvable. The open table records the first piece of each style, so it replaces the
// walk.
CDbPieceObject* CDbTissusObject::Premiere_Piece_Style_Tissu(short style, short* error)
{
    *error = 0;
    if (style == 0) {
        *error = kErreurPasDeTissuOuDeStyle;
        return nullptr;
    }
    if (Table_Ouverte != nullptr) {
        auto const first = Table_Ouverte->Premieres_Par_Style.find(style);
        if (first != Table_Ouverte->Premieres_Par_Style.end())
            return first->second;
    } else {
        for (CDbPieceObject* piece = Premiere_Piece; piece != nullptr; piece = piece->Get_Piece_Suivante()) {
            if (piece->Get_No_Style_Piece() == style)
                return piece;
        }
    }
    *error = kErreurIntrouvable;
    return nullptr;
}

// Answers the same question as Premiere_Piece_Style_Tissu but has no error to report, so style 0
// is simply looked up like another number.
bool CDbTissusObject::Tissu_Implique_par_Style(short style)
{
    if (Table_Ouverte != nullptr)
        return Table_Ouverte->Premieres_Par_Style.count(style) != 0;
    for (CDbPieceObject* piece = Premiere_Piece; piece != nullptr; piece = piece->Get_Piece_Suivante()) {
        if (piece->Get_No_Style_Piece() == style)
            return true;
    }
    return false;
}

bool CDbTissusObject::A_CutDown_Piece_Existe_Dans_Style_Tissu(short style, short* error)
{
    *error = 0;
    if (style == 0) {
        *error = kErreurPasDeTissuOuDeStyle;
        return false;
    }
    // The walk looks at the style's pieces until one has a cut-down: the first one alone would not
    // settle it, since a later piece of the same style may be the one that has it.
    for (CDbPieceObject* piece = Premiere_Piece; piece != nullptr; piece = piece->Get_Piece_Suivante()) {
        if (piece->Get_No_Style_Piece() == style && piece->A_CutDown_Piece())
            return true;
    }
    return false;
}

// Only the style's first piece on this fabric is searched, for a size entry matching both the size
// number and the cut-down value. No match gives false with error 0, while a style absent from the
// fabric gives false with an error. On true, cutDown receives the entry's pointer as it stands, so
// it can be null.
bool CDbTissusObject::Pos_Cut_Down_Grandeur_Existe(short style, short size, short cutDownValue, short* error,
                                                   CDbCutDownObject** cutDown)
{
    *cutDown = nullptr;
    CDbPieceObject* piece = Premiere_Piece_Style_Tissu(style, error);
    if (*error != 0)
        return false;
    for (short index = 1; index <= piece->Get_Nombre_De_Grandeurs_Piece(); ++index) {
        CDbPieceGrandeurObject* grandeur = piece->Get_Piece_Grandeur(index);
        if (grandeur->No_Grandeur == size && grandeur->Valeur_CD == cutDownValue) {
            *cutDown = grandeur->Pos_Cut_Down;
            return true;
        }
    }
    return false;
}

// Applies the current Garder_Internes setting to the polygons of a layer that lie on a fold.
// Nothing is done on an unfolded fabric or a layer without groups. It stops at the first error,
// and the polygons handled before it stay changed.
void CDbTissusObject::Traiter_Keep_Internal_Modifie_Layer(CDbMarkerDrawing* drawing, short layer, short* error)
{
    *error = 0;
    CDbLayerTissuObject* const record = Layer_Tissu_Ou_Erreur(*this, layer, error);
    if (record == nullptr || record->Groupes_Places == nullptr || Mode_Pli == 0)
        return;
    // On a tubular fabric a polygon against neither edge keeps the side of the polygon
    // before it.
    short cote = 0;
    // The side is declared outside both loops, so it carries over from one group to the next as
    // well as between the polygons of a group.
    for (CDbGrPolysObject* group = record->Groupes_Places; group != nullptr; group = group->Suivant) {
        for (CDbPolygone* polygon = group->Premier_Poly; polygon != nullptr; polygon = polygon->Poly_Suivant) {
            if (!polygon->Sur_Pli)
                continue;
            // In mode 3 the side is read from the polygon's position: on a layer 150 wide, a top
            // at 150 gives side 2 and a bottom at 0 gives side 1. The top is tested first, so a
            // polygon reaching both edges gets 2. In the other modes the mode number is itself the
            // side.
            if (Mode_Pli == 3) {
                if (sont_presque_egaux_Auto(polygon->Rect_Englobant.Haut, record->Largeur))
                    cote = 2;
                else if (sont_presque_egaux_Auto(polygon->Rect_Englobant.Bas, 0.0))
                    cote = 1;
            } else {
                cote = Mode_Pli;
            }
            // The cut-down companion gets the same treatment and the same side as its polygon; a
            // polygon without one just skips the null entry.
            for (CDbPolygone* partie : {polygon, polygon->Poly_Cut_Down}) {
                if (partie == nullptr)
                    continue;
                if (Garder_Internes)
                    Construire_Liens_Groupes_Textes_Poly(drawing, this, partie, cote, error);
                else
                    Traiter_Plis_Internal_Poly(partie, false, cote != 0, error);
                if (*error != 0)
                    return;
            }
        }
    }
}

double CDbTissusObject::Get_Largeur_Layer_Tissu(short layer)
{
    return Layer_Tissu_Valide(*this, layer).Largeur;
}

void CDbTissusObject::Set_Largeur_Layer_Tissu(short layer, double width)
{
    Layer_Tissu_Valide(*this, layer).Largeur = width;
}

// With no layer to measure the result is 1e20, not 0, so callers must be ready for that huge
// value.
double CDbTissusObject::Get_Min_Largeur_Layer_Tissu()
{
    double largeur = 1e20;
    if (Layers == nullptr)
        return largeur;
    for (CDbLayerTissuObject const* layer : *Layers) {
        if (layer != nullptr)
            largeur = std::min(largeur, layer->Largeur);
    }
    return largeur;
}

void CDbTissusObject::Set_Longueur_Occupee_Layer(short layer, double length)
{
    Layer_Tissu_Valide(*this, layer).Longueur_Occupee = length;
}

double CDbTissusObject::Get_Longueur_Occupee_Layer(short layer)
{
    return Layer_Tissu_Valide(*this, layer).Longueur_Occupee;
}

void CDbTissusObject::Set_Longueur_Occupee_Stand_By(short layer, double length)
{
    Layer_Tissu_Valide(*this, layer).Longueur_Stand_By = length;
}

double CDbTissusObject::Get_Longueur_Occupee_Stand_By(short layer)
{
    return Layer_Tissu_Valide(*this, layer).Longueur_Stand_By;
}

double CDbTissusObject::Get_Longueur_Occupee_Selon_Section(short layer, short section)
{
    CDbLayerTissuObject const& donnees = Layer_Tissu_Valide(*this, layer);
    if (section == 1)
        return donnees.Longueur_Occupee;
    if (section == 2)
        return donnees.Longueur_Stand_By;
    return 0.0;
}

namespace {

// The furthest right edge of the groups of one work section of a layer, never below 0.
double Calculer_Nouvelle_Longueur_Layer(CDbLayerTissuObject const& layer, short section)
{
    double longueur = 0.0;
    // With right edges at 40 and 95 in section 1 and at 120 in section 2, section 1 measures 95
    // and section 2 measures 120. A section without groups measures 0.
    for (CDbGrPolysObject const* groupe = layer.Groupes_Places; groupe != nullptr; groupe = groupe->Suivant) {
        if (groupe->getWorkSection() == section)
            longueur = std::max(longueur, groupe->Get_Rect_Englobant_GrPolys().Droite);
    }
    return longueur;
}

} // namespace

void CDbTissusObject::Recalculer_Longueur_Du_Layer(short layer, short* error)
{
    // The placed area is kept group by group; measuring the lengths leaves it alone.
    // Every edit, undo and redo ends with this measure, so it takes the stand-by
    // area's length too: a move there starts at that length, and the marker update
    // measures both.
    CDbLayerTissuObject& donnees = Layer_Tissu_Valide(*this, layer);
    *error = 0;
    donnees.Longueur_Occupee = Calculer_Nouvelle_Longueur_Layer(donnees, 1);
    donnees.Longueur_Stand_By = Calculer_Nouvelle_Longueur_Layer(donnees, 2);
}

// Measures without storing: Longueur_Stand_By keeps its old value until
// Recalculer_Longueur_Du_Layer runs or the caller sets it.
double CDbTissusObject::Recalculer_Longueur_Du_Layer_Stand_By(short layer)
{
    return Calculer_Nouvelle_Longueur_Layer(Layer_Tissu_Valide(*this, layer), 2);
}

namespace {

// A group's area from its fusion or blocking contours when it has them, else from its
// polygons; its bounding rectangle follows.
void Recalculer_Aire_Groupe(CDbGrPolysObject& group, bool folded)
{
    group.Aire = 0.0;
    // With fusion contours the polygons are not visited, so their own areas are not refreshed on
    // this path.
    if (group.Contours_Fusion != nullptr) {
        double aire = 0.0;
        for (CDbContourObject const* contour = group.Contours_Fusion; contour != nullptr;
             contour = contour->Contour_Suivant)
            aire += Aire_Liste_Vect(contour->Liste_Vect_Contour[0]);
        // The contour is measured once, so a doubled group counts it twice: a contour of 120 gives
        // an area of 240.
        if (group.Poly_Est_Dedouble())
            aire *= 2.0;
        group.Aire = aire;
    } else {
        for (CDbPolygone* polygon = group.Premier_Poly; polygon != nullptr; polygon = polygon->Poly_Suivant) {
            polygon->Calculer_Aire_Du_Poly(folded);
            // The companion lies over its polygon: its area is kept current but the
            // polygon's already counts the cloth both cover.
            if (polygon->Poly_Cut_Down != nullptr)
                polygon->Poly_Cut_Down->Calculer_Aire_Du_Poly(folded);
            group.Aire += polygon->Aire;
        }
    }
    group.Calcul_Rect_Englobant_Groupe();
}

} // namespace

// Updates the layer's placed area by difference, without visiting the other groups. A group
// outside section 1 has its own area refreshed but does not touch the layer's total.
void CDbTissusObject::Recalculer_Aire_GrPolys_Place(short layer, CDbGrPolysObject* group)
{
    KIV_ASSERT(group != nullptr);
    CDbLayerTissuObject& donnees = Layer_Tissu_Valide(*this, layer);
    bool const place = group->getWorkSection() == 1;
    // The old area has to come out before Recalculer_Aire_Groupe overwrites it. With 500 placed
    // and a group going from 120 to 100, the total passes through 380 and ends at 480. The floor
    // at 0 keeps rounding from leaving a negative total.
    if (place)
        donnees.Aire_Placee = std::max(0.0, donnees.Aire_Placee - group->Aire);
    Recalculer_Aire_Groupe(*group, Mode_Pli != 0);
    if (place)
        donnees.Aire_Placee += group->Aire;
}

// Rebuilds the placed area from nothing, which also clears rounding built up by the group-by-group
// updates. Groups outside section 1 are skipped altogether, so their own areas are not refreshed.
void CDbTissusObject::Calculer_Aire_Place_Dans_Layer(short layer)
{
    CDbLayerTissuObject& donnees = Layer_Tissu_Valide(*this, layer);
    double aire = 0.0;
    for (CDbGrPolysObject* group = donnees.Groupes_Places; group != nullptr; group = group->Suivant) {
        if (group->getWorkSection() != 1)
            continue;
        Recalculer_Aire_Groupe(*group, Mode_Pli != 0);
        aire += group->Aire;
    }
    donnees.Aire_Placee = aire;
}

void CDbTissusObject::Calculer_Les_Valeurs_A_Afficher_Dans_Un_Layer(short layer, short* error, short* garments,
                                                                    short* toPlace, short* placed, double* length,
                                                                    double* area)
{
    *error = 0;
    *garments = 0;
    *toPlace = 0;
    *placed = 0;
    *length = 0.0;
    *area = 0.0;
    // The outputs were zeroed above, so a fabric without layers reports zeros and no error.
    if (Layers == nullptr)
        return;
    CDbLayerTissuObject const& donnees = Layer_Tissu_Valide(*this, layer);
    *garments = donnees.Total_Vetements;
    *toPlace = donnees.Nb_Pieces_A_Placer;
    *placed = Nombre_Pieces_En_Place_Dans_Layer(this, layer, error);
    // When the count fails, the length and area stay at 0 while the garment and to-place figures
    // are already filled in, so the caller should check the error before using them.
    if (*error != 0)
        return;
    *length = donnees.Longueur_Occupee;
    *area = donnees.Aire_Placee;
}

// The percentage of the cloth covered: an area of 24000 on 150 by 200 gives 80, or 40 on a folded
// fabric, where the surface counts double. A surface of practically nothing gives 0 instead of a
// division by zero.
double CDbTissusObject::Retourne_Facteur_Efficacite_Placement(double width, double length, double area) const
{
    double surface = width * length;
    // A folded fabric carries two plies under the same outline.
    if (Mode_Pli != 0)
        surface *= 2.0;
    if (surface < k_Longueur_Nulle)
        return 0.0;
    return area * 100.0 / surface;
}

double CDbTissusObject::Get_Gap_Max_Dans_Tissu()
{
    return std::max(Gap_X, Gap_Y);
}

// When the gap is not kept along the edges, pieces may touch them and the edge gap is 0, whatever
// Gap_X holds between pieces.
double CDbTissusObject::Get_Gap_X_Sur_Le_Bord_Du_Tissu()
{
    return Gap_Sur_Bord ? Gap_X : 0.0;
}

double CDbTissusObject::Get_Gap_Y_Sur_Le_Bord_Du_Tissu()
{
    return Gap_Sur_Bord ? Gap_Y : 0.0;
}

// One gap above the tolerance is enough; a gap of 0.00005 counts as none.
bool CDbTissusObject::Un_Gap_Existe_Dans_Tissu()
{
    return !(Egal_Zero(Gap_X, k_Longueur_Nulle) && Egal_Zero(Gap_Y, k_Longueur_Nulle));
}

void CDbTissusObjectTable::clearContents()
{
    // Each fabric leaves the table before it is destroyed: a failure part way leaves
    // no freed fabric behind in the table.
    while (!isEmpty()) {
        CDbTissusObject* fabric = takeFirst();
        // The reader sizes the table before it reads the fabrics into it: slots a
        // failed read never filled are empty.
        if (fabric == nullptr)
            continue;
        short erreur = 0;
        Detruire_Tissus(fabric, &erreur);
    }
}

// Takes a 0-based position, while the lookups return numbers from 1. The fabric only leaves the
// table and is not destroyed; the caller still has to dispose of it.
void CDbTissusObjectTable::remove(int position)
{
    KIV_ASSERT(position >= 0 && position < size());
    QVector<CDbTissusObject*>::remove(position);
}

// Returns a number from 1, or 0 with no error when the name is unknown, so callers must test the
// result as well as the error. Names other than the block ones are compared exactly, case
// included.
short CDbTissusObjectTable::Trouve_Index_Tissus_Par_Nom(QString name, short* error)
{
    *error = 0;
    // Any language's block-fabric name stands for the block fabric, whatever language
    // its own name is in.
    if (Est_Un_Nom_Tissu_Block(name))
        return Index_Du_Tissu_Block(*this, error);
    for (int position = 0; position < size(); ++position) {
        if (at(position)->Nom.compare(name) == 0)
            return static_cast<short>(position + 1);
    }
    return 0;
}

short CDbTissusObjectTable::Trouve_Index_Tissus_Par_Tissu_Hdl(CDbTissusObject* fabric)
{
    KIV_ASSERT(fabric != nullptr);
    // A fabric outside the table gives -1 from indexOf, hence 0 here.
    return static_cast<short>(indexOf(fabric) + 1);
}

CDbTissusObject* Nouveau_Tissus(short layerCount, bool withSpacing, short* error)
{
    *error = 0;
    if (layerCount < 0) {
        *error = kErreurHorsLimites;
        return nullptr;
    }
    // Until release() the pointer owns the half-built fabric, so an exception in one of the
    // allocations below destroys it along with the tables already attached.
    std::unique_ptr<CDbTissusObject> fabric(new CDbTissusObject());
    fabric->Table_Conversion_Notches = new t_Notch_Table_Conversion();
    fabric->Layers = new CDbLayerTissuObjectsTable(layerCount);
    // The loop variable is a reference to the pointer, so each slot of the table receives its new
    // layer; a plain copy would leave the slots unfilled.
    for (CDbLayerTissuObject*& layer : *fabric->Layers)
        layer = Nouveau_Layer_Tissu();
    fabric->Lignes_Swatch_Horizontales = new CDbLineTableObject();
    fabric->Lignes_Swatch_Verticales = new CDbLineTableObject();
    if (withSpacing) {
        const double spacing = CDbMarkerShareGlobales::instance()->getTissuSpacing();
        fabric->Gap_X = spacing;
        fabric->Gap_Y = spacing;
    }
    return fabric.release();
}

// Destroys the pieces and the layers, then the record. The pointer is passed by value, so the
// caller's copy dangles afterwards and must be dropped, as clearContents does by taking the fabric
// out of its table first.
void Detruire_Tissus(CDbTissusObject* fabric, short* error)
{
    KIV_ASSERT(fabric != nullptr);
    *error = 0;
    if (fabric->Premiere_Piece != nullptr)
        Detruire_Liste_Pieces(&fabric->Premiere_Piece);
    if (fabric->Layers != nullptr) {
        fabric->Layers->clearContents();
        delete fabric->Layers;
        fabric->Layers = nullptr;
    }
    // The record frees the tables that are left.
    delete fabric;
}

// Keeps the chain in decreasing order of the area of each piece's first size, so the piece must
// have at least one size. The position from 1 is given both as the result and through position; 0
// goes with an error.
short Ajoute_Une_Piece_Dans_Tissus_Selon_Aire(CDbTissusObject* fabric, CDbPieceObject* piece, short* position,
                                              short* error)
{
    *error = 0;
    *position = 0;
    if (fabric == nullptr) {
        *error = kErreurPasDeTissuOuDeStyle;
        return 0;
    }
    if (piece == nullptr) {
        *error = kErreurPasDePiece;
        return 0;
    }
    const double aire = piece->Get_Piece_Grandeur(1)->Aire;
    // Equal areas go after the pieces already there.
    CDbPieceObject* precedente = nullptr;
    CDbPieceObject* courante = fabric->Premiere_Piece;
    short place = 1;
    // Inserting an area of 30 into 50, 30, 30, 10 passes the first three and stops at 10, giving
    // place 4.
    while (courante != nullptr && !(aire > courante->Get_Piece_Grandeur(1)->Aire)) {
        precedente = courante;
        courante = courante->Get_Piece_Suivante();
        ++place;
    }
    fabric->Fermer_Tables_Chaine();
    // The piece's own successor is overwritten, so it must not still belong to another chain.
    piece->Set_Piece_Suivante(courante);
    if (precedente == nullptr)
        fabric->Premiere_Piece = piece;
    else
        precedente->Set_Piece_Suivante(piece);
    *position = place;
    return place;
}

// Unlinks the piece and destroys it, so the caller's pointer is dead once this returns true. On
// false the chain, the piece and the open tables are left alone.
bool DeletePieceDansTissu(CDbTissusObject* fabric, CDbPieceObject* piece)
{
    if (fabric == nullptr || piece == nullptr)
        return false;
    CDbPieceObject* precedente = nullptr;
    CDbPieceObject* courante = fabric->Premiere_Piece;
    while (courante != nullptr && courante != piece) {
        precedente = courante;
        courante = courante->Get_Piece_Suivante();
    }
    if (courante == nullptr)
        return false;
    fabric->Fermer_Tables_Chaine();
    if (precedente == nullptr)
        fabric->Premiere_Piece = piece->Get_Piece_Suivante();
    else
        precedente->Set_Piece_Suivante(piece->Get_Piece_Suivante());
    // The successor is cleared before the deletion so that the piece no longer leads into the
    // chain that remains.
    piece->Set_Piece_Suivante(nullptr);
    delete piece;
    return true;
}

short Compte_Nb_De_Pieces_Du_Tissu_Style_Link(CDbTissusObject* fabric, short style, short* error)
{
    *error = 0;
    if (fabric == nullptr) {
        *error = kErreurPasDeTissuOuDeStyle;
        return 0;
    }
    short nombre = 0;
    for (CDbPieceObject* piece = fabric->Premiere_Piece; piece != nullptr; piece = piece->Get_Piece_Suivante()) {
        if (piece->Get_No_Style_Piece() == style)
            ++nombre;
    }
    return nombre;
}

// An empty chain gives true with style 0, so true does not guarantee a usable style number. With
// several styles the result is false and style still holds the first piece's style.
bool Un_Seul_Style_Dans_Tissu(CDbTissusObject* fabric, short* error, short* style)
{
    *error = 0;
    *style = 0;
    if (fabric == nullptr) {
        *error = kErreurPasDeTissuOuDeStyle;
        return false;
    }
    if (CDbTablePiecesTissu const* table = fabric->Table_Pieces()) {
        *style = table->Premier_Style;
        return table->Un_Seul_Style;
    }
    CDbPieceObject* premiere = fabric->Premiere_Piece;
    if (premiere == nullptr)
        return true;
    *style = premiere->Get_No_Style_Piece();
    for (CDbPieceObject* piece = premiere->Get_Piece_Suivante(); piece != nullptr;
         piece = piece->Get_Piece_Suivante()) {
        if (piece->Get_No_Style_Piece() != *style)
            return false;
    }
    return true;
}

bool Style_Disparait_Du_Tissu_Si_Piece_Enlevee(CDbTissusObject* fabric, CDbPieceObject* piece)
{
    // True when the style stays: the caller clears the style's cut-down display
    // entries on false.
    if (fabric == nullptr || piece == nullptr)
        return false;
    for (CDbPieceObject* autre = fabric->Premiere_Piece; autre != nullptr; autre = autre->Get_Piece_Suivante()) {
        // The piece itself is skipped by pointer, so the question can be asked before it is taken
        // off the fabric.
        if (autre != piece && autre->Get_No_Style_Piece() == piece->Get_No_Style_Piece())
            return true;
    }
    return false;
}

// An empty name is an error, but an unknown one gives null with error 0; callers have to test the
// pointer too.
CDbTissusObject* Trouve_Tissus_Par_Nom(CDbTissusObjectTable& table, QString name, short* error)
{
    *error = 0;
    if (name.isEmpty()) {
        *error = kErreurNomVide;
        return nullptr;
    }
    const short numero = table.Trouve_Index_Tissus_Par_Nom(name, error);
    if (numero < 1)
        return nullptr;
    return table.at(numero - 1);
}

// A plain comparison of names: unlike Trouve_Index_Tissus_Par_Nom, a block-fabric name in another
// language does not match the block fabric here.
bool Tissu_Deja_Existant_Liste_Tissu(CDbTissusObjectTable& table, QString name)
{
    for (CDbTissusObject* fabric : table) {
        if (fabric->Nom.compare(name) == 0)
            return true;
    }
    return false;
}

short Index_Du_Tissu_Block(CDbTissusObjectTable& table, short* error)
{
    *error = 0;
    for (int position = 0; position < table.size(); ++position) {
        const bool bloc = Est_Un_Tissu_Block(table.at(position), error);
        // A failed test ends the search with 0, so 0 means no block fabric only when the error is
        // 0 as well.
        if (*error != 0)
            return 0;
        if (bloc)
            return static_cast<short>(position + 1);
    }
    return 0;
}

// The name is written only when a block fabric is found; otherwise the caller's string keeps its
// earlier content.
void Index_Et_Nom_Du_Tissu_Block_Si_Existe(CDbTissusObjectTable& table, short* error, short* number, QString& name)
{
    *number = Index_Du_Tissu_Block(table, error);
    if (*number >= 1)
        name = table.at(*number - 1)->Nom;
}

// Builds the grading nest from the style's size list for one fabric. Fabric number 0, or a fabric
// for which no list comes back, falls through to a search of the style's other lists. The caller
// owns the result.
t_Gradation* Generer_Nid_Gradation_KIV(CDbStyleObject* style, short fabricNumber, short* error)
{
    *error = 0;
    if (style == nullptr) {
        *error = kErreurPasDeStyle;
        return nullptr;
    }
    CDbLayerGrandeursObjectTable* liste = nullptr;
    if (fabricNumber != 0) {
        liste = style->Trouver_Liste_Grandeurs_Layer(fabricNumber, error);
        if (*error != 0)
            return nullptr;
    }
    if (liste == nullptr) {
        // The first list with data on a fabric, else the last one walked.
        for (short position = 0; position < style->Get_Nb_LGL(); ++position) {
            liste = style->Get_LGL(position);
            if (style->A_Une_Liste_Grandeurs_Layer_Data(position) && style->Get_Index_Tissu_L_BreakDowns(position) != 0)
                break;
        }
    }
    if (liste == nullptr) {
        *error = kErreurPasDeListeDeGrandeurs;
        return nullptr;
    }
    const short nombre = liste->Get_Nb_Grandeurs_Style();
    std::unique_ptr<t_Gradation> nid(Nouvelle_Gradation());
    // The base is the middle of the list. With 6 sizes it is 3: sizes 1 and 2 get code 2, size 3
    // gets code 3, and sizes 4 to 6 get code 4.
    const short base = static_cast<short>(LIB_Arrondir(nombre * 0.5));
    nid->Index_Grandeur_Base = base;
    for (short index = 1; index <= nombre; ++index) {
        CDbStyleGrandeurObject const* grandeur = liste->Get_Grandeur_Style(index - 1);
        const short cassure = index < base ? 2 : index == base ? 3 : 4;
        nid->Ajoute_Grandeur_Info(t_Grandeur_Info(grandeur->No_Grandeur, cassure, grandeur->Appellation, true));
    }
    return nid.release();
}

// Compares each layer with the first one present. A fabric with no layers, or with one, counts as
// having a single width.
bool Largeur_Tissu_Est_Unique(CDbTissusObject* fabric)
{
    KIV_ASSERT(fabric != nullptr);
    if (fabric->Layers == nullptr)
        return true;
    CDbLayerTissuObject const* reference = nullptr;
    for (CDbLayerTissuObject const* layer : *fabric->Layers) {
        if (layer == nullptr)
            continue;
        if (reference == nullptr)
            reference = layer;
        // The width code stands for one exact width: no tolerance here.
        else if (layer->Largeur != reference->Largeur)
            return false;
    }
    return true;
}

// Sets the width code to -1 when the layers differ. Equal widths leave the code as it is, so a
// code already at -1 is not restored here.
bool Set_Largeur_Tissu_Code_Non_Unique(CDbTissusObject* fabric)
{
    KIV_ASSERT(fabric != nullptr);
    bool const unique = Largeur_Tissu_Est_Unique(fabric);
    if (!unique)
        fabric->Code_Largeur = -1.0;
    return unique;
}

// Both fabrics must have the same number of layers, and this is checked before a width is written,
// so a mismatch leaves the target unchanged. Two fabrics without layers pass, with nothing to
// copy.
void Copier_Largeurs_Layer_Tissu_Ref(CDbTissusObject* source, CDbTissusObject* target)
{
    if (source == nullptr || target == nullptr)
        KIV_FAIL("Invalid fabric number.");
    short const nombre = Nombre_Layers_Tissu(*source);
    if (Nombre_Layers_Tissu(*target) != nombre)
        KIV_FAIL("Invalid layer.");
    for (short layer = 1; layer <= nombre; ++layer)
        target->Set_Largeur_Layer_Tissu(layer, source->Get_Largeur_Layer_Tissu(layer));
}

namespace {

// Placing with spacing grows every piece by half the gap on each side: the usable
// width shrinks by the gap when the gap is also kept along the edges, and grows by
// it when the pieces may touch them. direction 1 prepares, -1 undoes.
void Ajuster_Largeur_Pour_Spacing(CDbTissusObject* fabric, short layer, double direction)
{
    KIV_ASSERT(fabric != nullptr);
    CDbLayerTissuObject& donnees = Layer_Tissu_Valide(*fabric, layer);
    if (Egal_Zero(fabric->Gap_Y, k_Longueur_Nulle))
        return;
    // With a width of 150 and a gap of 0.5 kept on the edges, preparing gives 149.5 and undoing
    // gives 150 again; with edges free to touch, preparing gives 150.5.
    double const ecart = fabric->Gap_Sur_Bord ? -fabric->Gap_Y : fabric->Gap_Y;
    donnees.Largeur += direction * ecart;
}

} // namespace

// Changes the stored width itself, so each call needs one matching
// Remettre_Tissu_Spacing_Etat_Initial on the same layer; a second call in a row shifts the width
// twice.
void Faire_Pretraitement_Pour_Tissu_Spacing(CDbTissusObject* fabric, short layer)
{
    Ajuster_Largeur_Pour_Spacing(fabric, layer, 1.0);
}

// Recomputes the shift from the current gap settings, so Gap_Y and Gap_Sur_Bord must not change
// between the two calls or the original width does not come back.
void Remettre_Tissu_Spacing_Etat_Initial(CDbTissusObject* fabric, short layer)
{
    Ajuster_Largeur_Pour_Spacing(fabric, layer, -1.0);
}

} // namespace KivSystem
