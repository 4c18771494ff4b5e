#include "Laybook/commands/CutDownCommand.h"

#include "KivCore/core/Exceptions.h"
#include "KivCore/units/LengthUnit.h"
#include "Laybook/commands/FineRotateCommand.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/editing/Edition_p.h"
#include "Laybook/editing/MarkerSelection.h"
#include "Laybook/editing/Pieces_Coupees.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/Union_Polygones.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/pieces/CutDownObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/text/TextObject.h"
#include "Laybook/marker/text/TextObjectIter.h"

#include <QUndoStack>

#include <algorithm>
#include <memory>

namespace KivSystem {

namespace {

// How far a part's text may stand past the fabric's edges once the part is moved.
constexpr double k_Marge_Texte = kSystemInchCm;

CDbGrPolysObject* Groupe_CD(CDbMarkerObject* object)
{
    return qobject_cast<CDbGrPolysObject*>(object);
}

} // namespace

Table_Polys_Suspendue::Table_Polys_Suspendue(Document& document) : Doc(document), Ancien(document.getModifyPolysTable())
{
    Doc.setModifyPolysTable(false);
}

Table_Polys_Suspendue::~Table_Polys_Suspendue()
{
    Doc.setModifyPolysTable(Ancien);
}

void Compter_Aire_Groupe_Layer(CDbTissusObject* fabric, short layer, CDbGrPolysObject* group, bool enters)
{
    KIV_ASSERT(fabric != nullptr && group != nullptr);
    if (group->Premier_Poly == nullptr || group->getWorkSection() != 1)
        return;
    CDbLayerTissuObject& record = Layer_Tissu_Valide(*fabric, layer);
    record.Aire_Placee = enters ? record.Aire_Placee + group->Aire : std::max(0.0, record.Aire_Placee - group->Aire);
}

CCutDowCommand::CCutDowCommand(boost::shared_ptr<Document> document, CutDownParam& param) : Param(param), Doc(document)
{
    Tissu = param.fabric;
    Layer = param.layer;
    setText(tr("Cut Down"));
}

CCutDowCommand::~CCutDowCommand()
{
    qDeleteAll(Possedes);
    Possedes.clear();
    // The copy from before the join is never in a layer, whichever content it holds.
    qDeleteAll(Liste_Avant);
    Liste_Avant.clear();
}

bool CCutDowCommand::CutDown()
{
    boost::shared_ptr<Document> const doc = document();
    KIV_ASSERT(doc && doc->drawing() && Param.fabric != nullptr);
    KIV_ASSERT(Param.mainGroup != nullptr && Param.partGroup != nullptr);
    KIV_ASSERT(Param.mainGroup->Premier_Poly != nullptr && Param.partGroup->Premier_Poly != nullptr);
    CDbMarkerDrawing* const drawing = doc->drawing().get();
    CDbTissusObject* const fabric = Param.fabric;
    CDbGrPolysObject* const principal = Param.mainGroup;
    CDbGrPolysObject* const partie = Param.partGroup;
    // A join the block cannot hold is refused before anything changes: the union goes on
    // a level above the main piece's top one, a main piece holds one companion, and a
    // companion holds none (the file has no place for one).
    CDbPolygone const* const avantJoint = principal->Premier_Poly;
    if (avantJoint->Index_Transfo >= CDbPolygone::Max_Transfo_Poly_Marker_Auto()
        || avantJoint->Poly_Cut_Down != nullptr || partie->Premier_Poly->Poly_Cut_Down != nullptr)
        return false;

    double const longueur = fabric->Get_Longueur_Occupee_Selon_Section(Param.layer, Param.section);
    bool auBout = partie->Get_Rect_Englobant_GrPolys().Droite + 1.0 > longueur
        || principal->Get_Rect_Englobant_GrPolys().Droite + 1.0 > longueur;

    short err = 0;
    std::unique_ptr<CDbGrPolysObject> avant(Groupe_CD(principal->clone(true)));
    KIV_ASSERT(avant != nullptr && avant->Premier_Poly != nullptr);
    avant->Selection_CD = false;
    avant->Premier_Poly->Eval_ID_Poly(drawing, fabric, false, &err);
    if (err != 0)
        return false;
    std::unique_ptr<CDbPolygone> second(Copie_Polygone(partie->Premier_Poly, true, &err));
    if (err != 0 || second == nullptr)
        return false;

    // The block is built on copies, as a snapshot is: the main group trades its
    // contents with the copy, which keeps the polygons and texts it had, and the part
    // group keeps its own. Undo then gives back the very objects older steps name.
    principal->exchangeInfos(avant.get(), &err);
    if (err != 0)
        return false;
    CDbPolygone* const m = principal->Premier_Poly;
    auto rendre = [&]() {
        short ignored = 0;
        principal->exchangeInfos(avant.get(), &ignored);
    };
    // An exception trades back too: the objects older steps name would otherwise go
    // with the copy.
    CDbMarkPointObject deplacement;
    try {
        bool uni = false;
        try {
            fabric->Cut_Down_Polys(Param.layer, m, second.get(), Param.alignX, Param.offsetX, Param.alignY,
                                   Param.offsetY, &auBout, &err, &deplacement);
            uni = err == 0;
        } catch (CDbUnionPolygonesException const&) {
            // Outlines whose union cannot be walked make no block: refused as a join
            // that reports an error.
        }
        if (!uni) {
            rendre();
            return false;
        }
        // The block's polygon holds the companion from now on.
        second.release();
        m->Eval_ID_Poly(drawing, fabric, false, &err);
    } catch (...) {
        rendre();
        throw;
    }
    if (err != 0) {
        rendre();
        return false;
    }
    principal->Selection_CD = false;

    // The texts keep within reach of the fabric: each limit taken shortens the move of
    // the texts after it as well. The moves go to the block's copies of the texts.
    double const largeur = fabric->Get_Largeur_Layer_Tissu(Param.layer);
    CDbMarkPointObject v;
    v.x = deplacement.x;
    v.y = deplacement.y;
    Deplacements_Textes.clear();
    CDbTexObjectVoidPtrIter textes(*partie->Textes);
    for (CDbTextObject* texte : Textes_Du_Parcours(&textes)) {
        Rect_Reel const r = texte->Mk_TEXT_Get_Rect_Englobant(e_Affichage_Rect_Bloc);
        if (r.Haut + v.y > largeur + k_Marge_Texte)
            v.y = largeur + k_Marge_Texte - r.Haut;
        if (v.y + r.Bas < -k_Marge_Texte)
            v.y = -k_Marge_Texte - r.Bas;
        if (v.x + r.Gauche < -k_Marge_Texte)
            v.x = -k_Marge_Texte - r.Gauche;
        Deplacements_Textes.append(v);
    }

    if (m->Pos_Cut_Down == nullptr) {
        m->Pos_Cut_Down = new CDbCutDownObject;
        m->Pos_Cut_Down->Alignement_X = Param.alignX;
        m->Pos_Cut_Down->Offset_X = Param.offsetX;
        m->Pos_Cut_Down->Alignement_Y = Param.alignY;
        m->Pos_Cut_Down->Offset_Y = Param.offsetY;
    }
    Liste_Apres.append(principal);
    Liste_Avant.append(avant.release());
    principal->Set_Selection(true);
    fabric->Offset_Deplacement_Fin = 0.0;
    return true;
}

void CCutDowCommand::Donner_Textes_Au_Bloc(QList<CDbTextObject*> const& copies)
{
    CDbGrPolysObject* const principal = Param.mainGroup;
    t_Liste_VoidPtr* const cd = principal->Get_CD_Liste_Textes();
    for (CDbTextObject* copie : copies) {
        Mk_Ajouter_Texte_A_Liste_De_Texte(principal->Textes, copie, false);
        Mk_Ajouter_Texte_A_Liste_De_Texte(cd, copie, false);
        principal->Rect_Englobant.Englobe(copie->Mk_TEXT_Get_Rect_Englobant(e_Affichage_Rect_Bloc));
    }
}

void CCutDowCommand::Premier_Redo()
{
    boost::shared_ptr<Document> const doc = document();
    if (!doc || Tissu == nullptr || Tissu->Layers == nullptr)
        return;
    CDbMarkerDrawing* const drawing = doc->drawing().get();
    CDbGrPolysObject* const principal = Param.mainGroup;
    CDbGrPolysObject* const partie = Param.partGroup;

    principal->Set_Selection(false);
    principal->Get_CD_Liste_Textes()->Vider();
    QList<CDbTextObject*> copies;
    CDbTexObjectVoidPtrIter textes(*partie->Textes);
    for (CDbTextObject* texte : Textes_Du_Parcours(&textes)) {
        auto* copie = static_cast<CDbTextObject*>(texte->clone(false));
        if (copies.size() < Deplacements_Textes.size())
            copie->Add_Vect_Texte(Deplacements_Textes.at(copies.size()));
        copies.append(copie);
    }
    Donner_Textes_Au_Bloc(copies);

    Possedes.clear();
    Possedes.append(partie);
    // The part group leaves the layer whole, as later redos take it off: the document's
    // removal would also take a linked block's slaves off with it.
    Compter_Aire_Groupe_Layer(Tissu, Layer, partie, false);
    CDbGrPolysObject* retire = partie;
    Tissu->Pop_Groupe_From_Layer(Layer, &retire);
    partie->Set_Selection(false);

    doc->purgeSelection(false, false);
    principal->Set_Selection(true);
    if (auto* selection = dynamic_cast<CMarkerSelection*>(doc->selection().get()))
        selection->insertSelectedObject(principal);
    Tissu->Mettre_Groupe_Premier_Du_Layer(Layer, principal);
    Layer_Tissu_Valide(*Tissu, Layer).Curseur = principal;
    Tissu->Recalculer_Aire_GrPolys_Place(Layer, principal);

    // The same slide as after a fine turn: a free place in the visible plan.
    short err = 0;
    Terminer_Rotation_Fine(drawing, Tissu, Layer, principal, Param.section, &err);
    if (err != 0)
        return;
    Tissu->Offset_Deplacement_Fin = 0.0;
    {
        Table_Polys_Suspendue sansTable(*doc);
        CMarkerUndoRedoCommand::redo();
    }
    // The base took the lists over: from now on a redo only replays the exchange.
    Premier_Redo_Fait = !Avant.isEmpty();
}

// After an undo the part group holds a copy of the saved part and the copies of its
// texts wait in the owned list: the block comes back through the exchange and gets
// those same copies, so no text is copied twice and none sits in two lists.
void CCutDowCommand::Redo_Suivant()
{
    boost::shared_ptr<Document> const doc = document();
    if (!doc || Tissu == nullptr || Tissu->Layers == nullptr)
        return;
    CDbGrPolysObject* const partie = Param.partGroup;
    Table_Polys_Suspendue sansTable(*doc);
    // Taken off as the first redo took it: the document's removal would also take a
    // linked block's slaves off with a part that still holds its polygon.
    Compter_Aire_Groupe_Layer(Tissu, Layer, partie, false);
    CDbGrPolysObject* retire = partie;
    Tissu->Pop_Groupe_From_Layer(Layer, &retire);
    partie->Set_Selection(false);
    CMarkerUndoRedoCommand::redo();
    QList<CDbTextObject*> copies;
    for (CDbMarkerObject* objet : Possedes)
        copies.append(static_cast<CDbTextObject*>(objet));
    Param.mainGroup->Get_CD_Liste_Textes()->Vider();
    Donner_Textes_Au_Bloc(copies);
    Possedes.clear();
    Possedes.append(partie);
}

void CCutDowCommand::redo()
{
    runGuarded([this] {
        if (Premier_Redo_Fait)
            Redo_Suivant();
        else
            Premier_Redo();
    });
}

void CCutDowCommand::undo()
{
    runGuarded([this] {
        boost::shared_ptr<Document> const doc = document();
        if (!doc || Tissu == nullptr || Tissu->Layers == nullptr)
            return;
        Table_Polys_Suspendue sansTable(*doc);
        CDbGrPolysObject* const principal = Param.mainGroup;
        CDbGrPolysObject* const partie = Param.partGroup;
        Possedes.clear();
        // The part group comes back with its own polygon and texts, as the join found it.
        doc->addPiece(partie, Tissu, Layer);
        t_Liste_VoidPtr* const cd = principal->Get_CD_Liste_Textes();
        CDbTexObjectVoidPtrIter textes(*cd);
        for (CDbTextObject* texte : Textes_Du_Parcours(&textes)) {
            Possedes.append(texte);
            CDbTextObject::Extraire_Texte_De_Liste_Textes(texte, principal->Textes);
        }
        cd->Vider();
        CMarkerUndoRedoCommand::undo();
    });
}

void CCutDowCommand::Remonter_GrPolys_Selection_Speciale(boost::shared_ptr<Document> document, CDbTissusObject* fabric,
                                                         short section, short lengthLayer, short layer, short* error)
{
    KIV_ASSERT(error != nullptr);
    *error = 0;
    if (fabric == nullptr) {
        *error = 3015;
        return;
    }
    KIV_ASSERT(document && document->drawing());
    CDbMarkerDrawing* const drawing = document->drawing().get();
    if (Invalide_Split(fabric, layer, error)) {
        Avertir("Split parts of pieces, must be selected.");
        return;
    }
    if (*error != 0)
        return;
    bool const hybride = fabric->Est_Tissu_Hybride();
    CDbGrPolysObject* groupe = fabric->GrPolys_Selectionne_Layer(layer);
    if (groupe == nullptr)
        return;
    CDbLayerTissuObject& record = Layer_Tissu_Valide(*fabric, layer);
    // The right edge the groups taken off reached, all of them and those of the fabric:
    // an undo may leave groups of both sections selected, and the fabric's length must
    // follow whichever section the host names.
    double droite = 0.0;
    double droiteTissu = 0.0;
    bool retireDuTissu = false;
    // Taken off the layer, the groups are freed once no selection names them. Older
    // steps of the undo stack may hold them too: the stack goes first.
    QList<CDbMarkerObject*> retires;
    auto const liberer = [&]() {
        if (retires.isEmpty())
            return;
        if (QUndoStack* const pile = document->undoStack())
            pile->clear();
        Oublier_Objets_Des_Selections(retires);
        for (CDbMarkerObject* objet : retires)
            delete objet;
        retires.clear();
    };
    try {
        while (groupe != nullptr && groupe->Get_Selection()) {
            CDbGrPolysObject* const suivant = groupe->Suivant;
            double const bord = groupe->Get_Rect_Englobant_GrPolys().Droite;
            droite = std::max(droite, bord);
            // The placed area counts the groups on the fabric, whatever section the
            // host's view shows.
            if (groupe->Premier_Poly != nullptr && groupe->getWorkSection() == 1) {
                droiteTissu = std::max(droiteTissu, bord);
                retireDuTissu = true;
                record.Aire_Placee = std::max(0.0, record.Aire_Placee - groupe->Aire);
            }
            if (!hybride) {
                for (CDbPolygone* p = groupe->Premier_Poly; p != nullptr; p = p->Poly_Suivant) {
                    CDbPieceObject::Modifier_Poly_Dans_La_Table_Data(drawing, p, layer, fabric, 1, error, false);
                    if (*error == 0 && lengthLayer == layer)
                        drawing->Modifier_Poly_Dans_La_Table_Affichage(layer, p, fabric, error);
                    if (*error != 0) {
                        liberer();
                        return;
                    }
                }
            }
            CDbGrPolysObject* retire = groupe;
            fabric->Pop_Groupe_From_Layer(layer, &retire);
            groupe->Set_Selection(false);
            retires.append(groupe);
            groupe = suivant;
        }
    } catch (...) {
        liberer();
        throw;
    }
    liberer();
    auto const mesurer = [&](short s, double bord) {
        if (*error == 0 && bord + 1.0 > fabric->Get_Longueur_Occupee_Selon_Section(lengthLayer, s))
            drawing->Calcule_Dessine_Longueur_Occupee_Section(s, fabric, lengthLayer, error);
    };
    mesurer(section, droite);
    if (section != 1 && retireDuTissu)
        mesurer(1, droiteTissu);
}

} // namespace KivSystem
