/*
 * Walks lists of texts and carries out the operations that work on a whole list: copying,
 * splitting about a line, finding the selected text, setting the section, and exchanging two
 * texts' contents. Most callers go through Textes_Du_Parcours, which rewinds the iterator and
 * gathers the pointers before the caller acts, so a null entry stops the work before a text is
 * changed. New lists are filled inside Liste_En_Cours and reach the caller when complete; an
 * exception on the way frees the copies made so far. Lists otherwise carry bare pointers, so
 * adding or removing a text changes no ownership.
 */
#include "Laybook/marker/text/TextObjectIter.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/text/TextObject.h"

#include <QCoreApplication>

#include <utility>

namespace KivSystem {

CDbTextObjectIter::~CDbTextObjectIter() = default;

CDbTexObjectVoidPtrIter::CDbTexObjectVoidPtrIter(t_Liste_VoidPtr const& list) : Iter(new t_IterNIntListe<void*>(&list))
{
}

CDbTexObjectVoidPtrIter::CDbTexObjectVoidPtrIter(t_Liste_VoidPtr const* list) : Iter(new t_IterNIntListe<void*>(list))
{
}

CDbTexObjectVoidPtrIter::~CDbTexObjectVoidPtrIter()
{
    delete Iter;
}

CDbTextPolyTableIter::CDbTextPolyTableIter(CDbPolygone const& polygon) : CDbTexObjectVoidPtrIter(polygon.Textes) {}

t_Liste_VoidPtr* Nouvelle_Liste_De_N_Textes(short n)
{
    if (n < 0)
        KIV_FAIL("Unexpected error.");
    return new t_Liste_VoidPtr(n);
}

// The list stores void*, so the value is read into a local and cast afterwards. At the end the
// local is dropped and *out keeps what it had.
bool CDbTexObjectVoidPtrIter::Suivant(CDbTextObject** out)
{
    KIV_ASSERT(out != nullptr);
    void* valeur = nullptr;
    if (!Iter->Suivant(&valeur))
        return false;
    *out = static_cast<CDbTextObject*>(valeur);
    return true;
}

void CDbTexObjectVoidPtrIter::Debut()
{
    Iter->Debut();
}

// Rewinding first makes the result independent of how far the iterator had already gone. The
// vector holds the texts themselves, not copies.
QVector<CDbTextObject*> Textes_Du_Parcours(CDbTextObjectIter* iter)
{
    KIV_ASSERT(iter != nullptr);
    QVector<CDbTextObject*> textes;
    iter->Debut();
    CDbTextObject* texte = nullptr;
    while (iter->Suivant(&texte)) {
        KIV_ASSERT(texte != nullptr);
        textes.push_back(texte);
    }
    return textes;
}

namespace {

constexpr short k_Nombres_Differents = -3063;
constexpr short k_Pas_De_Texte = 3068;
constexpr short k_Sans_Section = 3073;

CDbTextObject* Copie_Texte(CDbTextObject& texte)
{
    return static_cast<CDbTextObject*>(texte.clone(false));
}

// A list being filled with new texts: they go with it unless it is handed out.
struct Liste_En_Cours
{
    t_Liste_VoidPtr* Liste = new t_Liste_VoidPtr();
    ~Liste_En_Cours() { CDbTextObject::Detruire_Liste_De_Textes(&Liste); }
    // Clearing the member hands the list to the caller; otherwise the destructor would delete
    // texts the caller now holds.
    t_Liste_VoidPtr* Rendre()
    {
        t_Liste_VoidPtr* liste = Liste;
        Liste = nullptr;
        return liste;
    }
};

// Each side gets its own copy: the lists are destroyed one by one.
bool Split_L_Textes(CDbTextObjectIter* iter, t_Liste_VoidPtr** first, t_Liste_VoidPtr** second, double ligne, bool swap,
                    bool surX)
{
    // With surX, ligne 100 and swap false, centres at x = 40, 60, 100 and 130 give: 40 to both
    // lists because it is the first text, 60 to first, 100 to both because it lies on the line,
    // 130 to second. With swap true, 60 and 130 change sides. The outputs are written after both
    // lists are built, so a failed copy leaves them untouched.
    KIV_ASSERT(iter != nullptr && first != nullptr && second != nullptr);
    QVector<CDbTextObject*> const textes = Textes_Du_Parcours(iter);
    Liste_En_Cours premiere;
    Liste_En_Cours seconde;
    for (int i = 0; i < textes.size(); ++i) {
        CDbTextObject* const texte = textes[i];
        double const coord = surX ? texte->Centre.x : texte->Centre.y;
        bool dansPremiere = true;
        bool dansSeconde = true;
        if (i > 0 && !Sont_Egaux(coord, ligne)) {
            // Left of a vertical line, above a horizontal one.
            bool const cotePremier = surX ? coord < ligne : coord > ligne;
            dansPremiere = cotePremier != swap;
            dansSeconde = !dansPremiere;
        }
        if (dansPremiere)
            premiere.Liste->Ajouter_Fin(Copie_Texte(*texte));
        if (dansSeconde)
            seconde.Liste->Ajouter_Fin(Copie_Texte(*texte));
    }
    *first = premiere.Rendre();
    *second = seconde.Rendre();
    return true;
}

} // namespace

// The target's entries are overwritten without deleting the texts they pointed to, so a list of
// nulls from Nouvelle_Liste_De_N_Textes suits it. A null in the source leaves the matching target
// entry as it was. When the counts differ, no entry is changed.
void Copie_Liste_De_Textes(t_Liste_VoidPtr const& source, t_Liste_VoidPtr* target, short* code)
{
    KIV_ASSERT(target != nullptr && code != nullptr);
    *code = 0;
    if (source.Get_Nb_Elements() != target->Get_Nb_Elements()) {
        *code = k_Nombres_Differents;
        return;
    }
    t_Elem<void*>* cible = target->Get_Premier_Elem();
    for (t_Elem<void*>* cellule = source.Get_Premier_Elem(); cellule != nullptr && cible != nullptr;
         cellule = cellule->Suivant, cible = cible->Suivant) {
        if (cellule->Valeur != nullptr)
            cible->Valeur = Copie_Texte(*static_cast<CDbTextObject*>(cellule->Valeur));
    }
}

void Mk_Ajouter_Texte_A_Liste_De_Texte(t_Liste_VoidPtr* list, CDbTextObject* text, bool atStart)
{
    KIV_ASSERT(list != nullptr && text != nullptr);
    if (atStart)
        list->Ajouter_Debut(text);
    else
        list->Ajouter_Fin(text);
}

bool Un_Texte_Selectionne_Dans_Layer(CDbTissusObject* fabric, short layer, CDbTextObject** first, bool* onlyOne)
{
    KIV_ASSERT(first != nullptr && onlyOne != nullptr);
    *first = nullptr;
    *onlyOne = false;
    KIV_ASSERT(fabric != nullptr);
    KIV_ASSERT(fabric->Layers != nullptr && layer >= 1 && layer <= fabric->Layers->size());
    // Layers count from 1 for the caller and from 0 in the fabric's text lists, hence layer - 1
    // here and for the iterator.
    if (!fabric->A_Une_Liste_Text_Layer(static_cast<short>(layer - 1)))
        return false;
    CTextLayerTableIter iter(*fabric, static_cast<short>(layer - 1));
    int selectionnes = 0;
    for (CDbTextObject* texte : Textes_Du_Parcours(&iter)) {
        if (!texte->Get_Selection())
            continue;
        // The second selected text settles the answer, so the walk stops there. With selection
        // flags no, yes, yes, *first is the second text and *onlyOne is false.
        if (++selectionnes == 1)
            *first = texte;
        else
            break;
    }
    *onlyOne = selectionnes == 1;
    return *onlyOne;
}

// Walks the iterator directly because null entries are tolerated here: they are skipped, so the
// copy can be shorter than the source.
bool CDbTextObject::Dupliquer_Liste_De_Textes(CDbTextObjectIter* iter, t_NIntListe_Indicee<void*>** out)
{
    KIV_ASSERT(iter != nullptr && out != nullptr);
    Liste_En_Cours liste;
    iter->Debut();
    CDbTextObject* texte = nullptr;
    bool suite = false;
    while ((suite = iter->Suivant(&texte))) {
        if (texte != nullptr)
            liste.Liste->Ajouter_Fin(Copie_Texte(*texte));
        // Reset so that an iterator returning true without setting its output cannot have the
        // previous text copied twice.
        texte = nullptr;
    }
    *out = liste.Rendre();
    return suite;
}

// Takes the pointer out of the list; the text itself is not deleted here.
void CDbTextObject::Extraire_Texte_De_Liste_Textes(CDbTextObject* text, t_NIntListe_Indicee<void*>* list)
{
    KIV_ASSERT(list != nullptr);
    list->Retirer(static_cast<void*>(text));
}

void CDbTextObject::Set_Section_Liste_Textes(CDbTextObjectIter* iter, short section)
{
    for (CDbTextObject* texte : Textes_Du_Parcours(iter))
        texte->setWorkSection(section);
}

short CDbTextObject::Get_Text_Dans_Quelle_Section(CDbTextObject const& text, short* err)
{
    KIV_ASSERT(err != nullptr);
    // Section 0 means the text has none: it is still returned, with k_Sans_Section in *err.
    short const section = text.getWorkSection();
    *err = section == 0 ? k_Sans_Section : 0;
    return section;
}

bool CDbTextObject::Split_L_Textes_x(CDbTextObjectIter* iter, t_NIntListe_Indicee<void*>** first,
                                     t_NIntListe_Indicee<void*>** second, double x, bool flag, short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    return Split_L_Textes(iter, first, second, x, flag, true);
}

bool CDbTextObject::Split_L_Textes_y(CDbTextObjectIter* iter, t_NIntListe_Indicee<void*>** first,
                                     t_NIntListe_Indicee<void*>** second, double y, bool flag)
{
    return Split_L_Textes(iter, first, second, y, flag, false);
}

// The path origin, the angle and the path stay with each text.
void CDbTextObject::Mk_TEXT_Remplacer_Par(CDbTextObject* other, short* err)
{
    // Both texts change: each takes the other's values. A null other sets the code and leaves this
    // text alone.
    KIV_ASSERT(err != nullptr);
    *err = 0;
    if (other == nullptr) {
        *err = k_Pas_De_Texte;
        return;
    }
    short const section = getWorkSection();
    setWorkSection(other->getWorkSection());
    other->setWorkSection(section);
    // The path origin stays while the centre moves, so the offset between them, used to place the
    // path, changes too: origin x 10 with centre x 4 gives 6, and 3 once the centre is 7.
    std::swap(Centre, other->Centre);
    bool const selection = Get_Selection();
    Set_Selection(other->Get_Selection());
    other->Set_Selection(selection);
    std::swap(Alignement, other->Alignement);
    std::swap(Hauteur_Bloc, other->Hauteur_Bloc);
    std::swap(Largeur_Bloc, other->Largeur_Bloc);
    std::swap(Taille_Lettre, other->Taille_Lettre);
    std::swap(Lignes, other->Lignes);
}

} // namespace KivSystem
