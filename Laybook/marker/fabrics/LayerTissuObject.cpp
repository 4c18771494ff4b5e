#include "Laybook/marker/fabrics/LayerTissuObject.h"

#include "KivCore/core/Exceptions.h"
#include "KivCore/core/Logger.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/MarkerErrorCodes.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/LineObject.h"
#include "Laybook/marker/objects/PoinconsLibres.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/Polygone_Groupes.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/styles/DisplayGrandeurObject.h"
#include "Laybook/marker/styles/LayerGrandeursObjectTable.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "Laybook/marker/text/TextObject.h"

#include <QString>
#include <QVector>

#include <exception>

namespace KivSystem {

namespace {

constexpr short kErreurListeDeGrandeurs = 3047;

// A destructor goes on whatever freeing the cut view raises; the log itself may be
// missing without an application.
void Signaler_Echec_Cut_View(QString const& detail) noexcept
{
    try {
        DefaultLogger(2) << QStringLiteral("Fabric layer: cut view not destroyed properly: %1").arg(detail);
    } catch (...) {
    }
}

// Pieces a polygon stands for in the count of placed pieces: a whole piece or a first
// part counts, a paired one twice; the second part of a piece cut with an angle not.
short Pieces_Du_Polygone(CDbPolygone const& polygon)
{
    if (polygon.Partie_Coupee > 0)
        return 0;
    return polygon.Paire ? 2 : 1;
}

} // namespace

CDbLayerTissuObject& Layer_Tissu_Valide(CDbTissusObject const& fabric, short layer)
{
    if (fabric.Layers == nullptr || layer < 1 || layer > fabric.Layers->size()
        || (*fabric.Layers)[layer - 1] == nullptr)
        KIV_FAIL("Invalid layer.");
    return *(*fabric.Layers)[layer - 1];
}

CDbLayerTissuObject* Layer_Tissu_Ou_Erreur(CDbTissusObject const& fabric, short layer, short* error)
{
    if (fabric.Layers == nullptr || layer < 1 || layer > fabric.Layers->size()
        || (*fabric.Layers)[layer - 1] == nullptr) {
        *error = kErreurPositionLayer;
        return nullptr;
    }
    return (*fabric.Layers)[layer - 1];
}

double t_Aire_Placee::sansZeroNegatif(double value)
{
    // -0.0 compares equal to zero: the sign is only seen by what shows or writes it.
    return value <= 0.0 && Egal_Zero_KIV(value) ? 0.0 : value;
}

CDbLayerTissuObject::CDbLayerTissuObject()
    : Lignes_Horizontales(new CDbLineTableObject()),
      Lignes_Verticales(new CDbLineTableObject()),
      Poincons_Libres(new CDbGestPoinconsLibres(this))
{
}

CDbLayerTissuObject::~CDbLayerTissuObject()
{
    // The cut-view groups go first and without their polygons, which are the placed
    // groups'. A fabric deletes its layers directly, so this is the one place that
    // frees the cut view of every layer that does not end through Detruire_Un_Layer_Tissu.
    // The block list is the same kind of list, its fusion polygons its own.
    try {
        if (Groupes_Cut_View != nullptr)
            Detruire_Suite_De_GrPolys_Sans_Detruire_Poly(&Groupes_Cut_View);
        if (Groupes_Blocs != nullptr) {
            Detruire_Poly_Fusions_Dans_GrPolys_A_Decouper(Groupes_Blocs);
            Detruire_Suite_De_GrPolys_Sans_Detruire_Poly(&Groupes_Blocs);
        }
    } catch (std::exception const& e) {
        Signaler_Echec_Cut_View(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        Signaler_Echec_Cut_View(QStringLiteral("unknown exception"));
    }
    CDbGrPolysObject::Detruire_Suite_De_GrPolys(&Groupes_Places);
    delete Lignes_Horizontales;
    delete Lignes_Verticales;
    CDbTextObject::Detruire_Liste_De_Textes(&Textes);
    delete Display_Cut_Down;
    delete Poincons_Libres;
}

CDbLayerTissuObject* Nouveau_Layer_Tissu()
{
    return new CDbLayerTissuObject();
}

void Detruire_Un_Layer_Tissu(CDbLayerTissuObject* layer, short* error)
{
    KIV_ASSERT(layer != nullptr);
    *error = 0;
    // The cut-view groups share their polygons with the placed groups: only the groups
    // go. First, so that nothing is freed when that fails.
    if (layer->Groupes_Cut_View != nullptr)
        Detruire_Suite_De_GrPolys_Sans_Detruire_Poly(&layer->Groupes_Cut_View);
    // The record frees the placed groups with their polygons, the guide lines, the
    // texts, the cut-down display list and the punch manager, each when set.
    delete layer;
}

CTextLayerTableIter::CTextLayerTableIter(CDbTissusObject const& fabric, short position)
    : CDbTexObjectVoidPtrIter((*fabric.Layers)[position]->Textes)
{
}

short CDbLayerTissuObjectsTable::Ajoute_Sur_Liste_Layers_Tissu()
{
    append(Nouveau_Layer_Tissu());
    return static_cast<short>(size() - 1);
}

void CDbLayerTissuObjectsTable::Retirer_De_Liste_Layers_Tissu(short layer, short* error)
{
    *error = 0;
    if (layer < 1 || layer > size()) {
        *error = kErreurPositionLayer;
        return;
    }
    CDbLayerTissuObject* record = at(layer - 1);
    // The slot goes first: a failure while destroying leaves no freed layer in the table.
    remove(layer - 1);
    if (record != nullptr)
        Detruire_Un_Layer_Tissu(record, error);
}

void CDbLayerTissuObjectsTable::clearContents()
{
    // Each slot is cleared before its layer is destroyed: a failure part way leaves no
    // freed layer behind in the table.
    for (CDbLayerTissuObject*& slot : *this) {
        CDbLayerTissuObject* layer = slot;
        slot = nullptr;
        if (layer != nullptr) {
            short erreur = 0;
            Detruire_Un_Layer_Tissu(layer, &erreur);
        }
    }
    clear();
}

void Compte_pieces_A_Placer_Dans_Layer(CDbStyleObjectTable* styles, CDbTissusObject* fabric, short fabricNumber,
                                       short layer, short* error)
{
    KIV_ASSERT(styles != nullptr && fabric != nullptr);
    *error = 0;
    CDbLayerTissuObject* const record = Layer_Tissu_Ou_Erreur(*fabric, layer, error);
    if (record == nullptr)
        return;
    record->Nb_Pieces_A_Placer = 0;
    short const nbLayers = static_cast<short>(fabric->Layers->size());
    for (CDbPieceObject* piece = fabric->Premiere_Piece; piece != nullptr; piece = piece->Get_Piece_Suivante()) {
        // A style number of 0 or beyond the table is a failed lookup like any other.
        short const style = piece->Get_No_Style_Piece();
        if (style < 1 || style > styles->size()) {
            *error = kErreurListeDeGrandeurs;
            return;
        }
        short code = 0;
        CDbLayerGrandeursObjectTable* const liste
            = styles->Trouver_Liste_Grandeurs_Layer_Liste_Styles(static_cast<short>(style - 1), fabricNumber, &code);
        if (code != 0) {
            *error = kErreurListeDeGrandeurs;
            return;
        }
        if (liste == nullptr)
            continue;
        short const facteur = static_cast<short>(piece->Get_KIV_Piece_Simple() ? 1 : 2);
        for (short size = 1; size <= piece->Get_Nombre_De_Grandeurs_Piece(); ++size) {
            if (liste->Get_Nb_Grandeurs_Style() >= size
                && liste->Get_Grandeur_Style(size - 1)->Get_Nb_Layers() != nbLayers) {
                *error = kErreurNombreDeLayers;
                return;
            }
            short const vetements = liste->Quantite_Vetement_Par_Grandeur(fabric, layer, piece, size);
            record->Nb_Pieces_A_Placer = static_cast<short>(record->Nb_Pieces_A_Placer
                                                            + vetements * piece->Get_KIV_Piece_Quantite() * facteur);
        }
    }
}

short Nombre_Pieces_En_Place_Dans_Layer(CDbTissusObject* fabric, short layer, short* error)
{
    KIV_ASSERT(fabric != nullptr);
    *error = 0;
    CDbLayerTissuObject* const record = Layer_Tissu_Ou_Erreur(*fabric, layer, error);
    if (record == nullptr)
        return 0;
    bool const hybride = fabric->Est_Tissu_Hybride();
    short nombre = 0;
    for (CDbGrPolysObject* group = record->Groupes_Places; group != nullptr; group = group->Suivant) {
        if (group->Premier_Poly == nullptr || group->getWorkSection() != 1)
            continue;
        for (CDbPolygone* polygon = group->Premier_Poly; polygon != nullptr; polygon = polygon->Poly_Suivant) {
            nombre = static_cast<short>(nombre + Pieces_Du_Polygone(*polygon));
            if (polygon->Poly_Cut_Down == nullptr)
                continue;
            if (!hybride) {
                bool const dePiece = fabric->Poly_De_Piece_CutDown_Charte(polygon, error);
                if (*error != 0)
                    return nombre;
                if (dePiece)
                    continue;
                bool const inseparable = fabric->Poly_De_Grandeur_CutDown_Inseparable(polygon, error);
                if (*error != 0)
                    return nombre;
                if (inseparable)
                    continue;
            }
            nombre = static_cast<short>(nombre + Pieces_Du_Polygone(*polygon->Poly_Cut_Down));
        }
    }
    return nombre;
}

void Une_Ligne_Selectionne_Dans_Tissu(CDbTissusObject* fabric, short layer, bool horizontal, CDbLineObject** line,
                                      bool* onlyOne)
{
    KIV_ASSERT(fabric != nullptr && line != nullptr && onlyOne != nullptr);
    CDbLayerTissuObject const& record = Layer_Tissu_Valide(*fabric, layer);
    *line = nullptr;
    *onlyOne = false;
    CDbLineTableObjectIter lines(horizontal ? record.Lignes_Horizontales : record.Lignes_Verticales);
    CDbLineObject* candidate = nullptr;
    while (lines.Suivant(&candidate)) {
        if (!candidate->Get_Selection())
            continue;
        if (*line != nullptr) {
            *onlyOne = false;
            return;
        }
        *line = candidate;
        *onlyOne = true;
    }
}

} // namespace KivSystem
