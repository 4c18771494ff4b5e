/*
 * Changes the point where the cut of a group's contour starts, by trading a few values between the
 * document's groups and clones. changeStartPoint writes the new start on a clone and leaves the
 * document as it is; Echanger then swaps start index, user flag and symmetric-end marks between
 * the two sides. Since the same swap serves redo and undo, the calls must alternate, beginning
 * with redo. Groups found for a fused polygon go through a second pair of lists in the same way.
 */
#include "Laybook/commands/ChangeStartPointCommand.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/contours/Symetrie_Liste_Vect.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/Polygone_Groupes.h"

#include <utility>

namespace KivSystem {

namespace {

// Both lists come from one polygon and its clone; a list whose length differs is left.
void Echanger_Bouts_Symetriques(CDbVecteursObjectTable* a, CDbVecteursObjectTable* b)
{
    // The marks are traded by position, so both lists must have the same number of points.
    // Coordinates are not touched.
    if (a == nullptr || b == nullptr || a == b || a->Get_Nb_Points() != b->Get_Nb_Points())
        return;
    for (short i = 0; i < a->Get_Nb_Points(); ++i)
        std::swap((*a)[i].Bout_Symetrique, (*b)[i].Bout_Symetrique);
}

void swapStartPoint(QList<CDbMarkerObject*>& a, QList<CDbMarkerObject*>& b)
{
    KIV_ASSERT(a.size() == b.size());
    for (int i = 0; i < a.size(); ++i) {
        auto* first = dynamic_cast<CDbGrPolysObject*>(a.at(i));
        auto* second = dynamic_cast<CDbGrPolysObject*>(b.at(i));
        if (first == nullptr || second == nullptr)
            continue;
        CDbPolygone* const p = first->Premier_Poly;
        CDbPolygone* const q = second->Premier_Poly;
        if (p == nullptr || q == nullptr)
            return;
        short const start = p->Cut_Info.Get_Index_Depart();
        bool const user = p->Cut_Info.Depart_Utilisateur;
        p->Cut_Info.Index_Depart = q->Cut_Info.Get_Index_Depart();
        p->Cut_Info.Depart_Utilisateur = q->Cut_Info.Depart_Utilisateur;
        q->Cut_Info.Index_Depart = start;
        q->Cut_Info.Depart_Utilisateur = user;
        // The marks were adjusted to the clone's start, so they have to travel with it; a start
        // swapped alone would sit on a contour marked for the other one.
        Echanger_Bouts_Symetriques(p->Liste_Contour_Active_Du_Poly_A_Decouper(),
                                   q->Liste_Contour_Active_Du_Poly_A_Decouper());
    }
}

void swapFusingStartPoint(QList<CDbGrPolysObject*>& a, QList<CDbGrPolysObject*>& b)
{
    // Entries are used without a null test: changeStartPoint appends a clone and its group
    // together, and only once the group was found.
    KIV_ASSERT(a.size() == b.size());
    for (int i = 0; i < a.size(); ++i) {
        CDbGrPolysObject* const first = a.at(i);
        CDbGrPolysObject* const second = b.at(i);
        short const start = first->Get_Index_Depart_Cut_Info_Fusing();
        bool const user = first->Get_Ind_Dep_Usager_Cut_Info_Fusing();
        first->Set_Index_Depart_Cut_Info_Fusing(second->Get_Index_Depart_Cut_Info_Fusing());
        first->Set_Ind_Dep_Usager_Cut_Info_Fusing(second->Get_Ind_Dep_Usager_Cut_Info_Fusing());
        second->Set_Index_Depart_Cut_Info_Fusing(start);
        second->Set_Ind_Dep_Usager_Cut_Info_Fusing(user);
        Echanger_Bouts_Symetriques(first->Get_Dernier_Contour_Blocking_Fusion(),
                                   second->Get_Dernier_Contour_Blocking_Fusion());
    }
}

} // namespace

// Brings the symmetric portion of a contour in line with a new start. With ends at points 3 and 9,
// start 3 changes nothing, start 9 trades the two end marks, and a start elsewhere, such as 5,
// cancels the portion. A contour without such a portion is left alone.
void Ajuster_Portion_Symetrique_Selon_Depart_Coupe(CDbVecteursObjectTable*& contour, short const& start)
{
    if (contour == nullptr)
        return;
    short first = 0;
    short second = 0;
    if (!Est_Portion_Contour_Symetrique(t_Acces_Liste_Vecteurs(contour), &first, &second))
        return;
    if (start == first)
        return;
    if (start != second) {
        Annuler_Portion_Contour_Symetrique(contour);
        return;
    }
    // Marks are set on both ends of a closed contour's repeat as well.
    short const n = contour->Get_Nb_Points();
    for (short i = 0; i < n; ++i) {
        CDbMarkPointObject& point = (*contour)[i];
        // The second test must stay an else: a point just turned from one mark to the other would
        // otherwise be turned straight back.
        if (point.Bout_Symetrique == e_Bout_Sym_1)
            point.Bout_Symetrique = e_Bout_Sym_2;
        else if (point.Bout_Symetrique == e_Bout_Sym_2)
            point.Bout_Symetrique = e_Bout_Sym_1;
    }
}

CChangeStartPointCommand::CChangeStartPointCommand(boost::shared_ptr<Document> document, CDbTissusObject* fabric,
                                                   short layer)
    : Doc(document)
{
    // Tissu and Layer are inherited, so they are assigned here and cannot stand in the initialiser
    // list.
    Tissu = fabric;
    Layer = layer;
    setText(tr("Change Current Layer"));
}

CChangeStartPointCommand::~CChangeStartPointCommand()
{
    // The command owns the clones alone; the groups in Avant and Fusing_Groupes stay with the
    // document. The swaps trade values and not pointers, so this holds whether the command was
    // last redone or undone.
    for (CDbMarkerObject* clone : Apres)
        delete clone;
    Apres.clear();
    for (CDbGrPolysObject* clone : Fusing_Clones)
        delete clone;
    Fusing_Clones.clear();
}

// Running it twice gives back the first state. With start 2 in the document and 7 on the clone,
// redo leaves 7 and 2, and undo returns to 2 and 7.
void CChangeStartPointCommand::Echanger()
{
    runGuarded([this] {
        swapStartPoint(Avant, Apres);
        swapFusingStartPoint(Fusing_Clones, Fusing_Groupes);
        if (boost::shared_ptr<Document> const doc = document())
            doc->emitModified();
    });
}

void CChangeStartPointCommand::redo()
{
    // The base redo is not called: the exchange and the modified signal both come from Echanger.
    Echanger();
}

void CChangeStartPointCommand::undo()
{
    Echanger();
}

// Prepares one group and may be called for several, each adding a pair to the lists. The pair is
// added before the checks, so it stays listed after a false answer, except for a null group, and
// the clone is freed with the command.
bool CChangeStartPointCommand::changeStartPoint(CDbGrPolysObject* group, short s)
{
    if (group == nullptr)
        return false;
    auto* clone = static_cast<CDbGrPolysObject*>(group->clone(true));
    Avant.append(group);
    Apres.append(clone);
    CDbPolygone* const polygon = clone->Premier_Poly;
    if (polygon == nullptr)
        return false;
    // Choosing the current start again only marks it as the user's choice; the index and the
    // symmetric marks already fit, so they are not checked or adjusted.
    if (s == polygon->Cut_Info.Get_Index_Depart()) {
        polygon->Cut_Info.Depart_Utilisateur = true;
        return true;
    }
    CDbVecteursObjectTable* contour = polygon->Liste_Contour_Active_Du_Poly_A_Decouper();
    // The start is checked against the clone's own contour before anything is written to it.
    if (contour == nullptr || !polygon->Cut_Info.Valider_Nouveau_Depart(t_Acces_Liste_Vecteurs(contour), s, false))
        return false;
    if (polygon->Est_Poly_Fusion() && Tissu != nullptr) {
        CDbGrPolysObject* fusing = nullptr;
        short err = 0;
        Retourner_GrPolys_Fusing_Du_Poly_Fusion(Tissu, Layer, polygon, &err, &fusing);
        if (err != 0)
            return false;
        // No error and no group is a normal result: the polygon's own start is then changed alone.
        if (fusing != nullptr) {
            bool const accepted
                = fusing->Valider_Nouveau_Depart_Cut_Info_Fusing(fusing->Get_Dernier_Contour_Blocking_Fusion(), s, false);
            auto* fusingClone = static_cast<CDbGrPolysObject*>(fusing->clone(true));
            Fusing_Clones.append(fusingClone);
            Fusing_Groupes.append(fusing);
            fusingClone->Set_Index_Depart_Cut_Info_Fusing(s);
            fusingClone->Set_Ind_Dep_Usager_Cut_Info_Fusing(true);
            // On the clone: the document's contour changes only when the command is pushed.
            CDbVecteursObjectTable* fusingContour = fusingClone->Get_Dernier_Contour_Blocking_Fusion();
            Ajuster_Portion_Symetrique_Selon_Depart_Coupe(fusingContour, s);
            if (!accepted)
                return true;
        }
    }
    // Written last, when the checks have passed, and on the clone: the document gets these values
    // at the first redo.
    polygon->Cut_Info.Depart_Utilisateur = true;
    polygon->Cut_Info.Index_Depart = s;
    Ajuster_Portion_Symetrique_Selon_Depart_Coupe(contour, s);
    return true;
}

} // namespace KivSystem
