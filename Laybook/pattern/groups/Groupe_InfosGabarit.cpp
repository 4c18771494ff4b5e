/*
 * Stores and reads the piece information of a group, and composes the text a piece displays from
 * it. The setters write the same values to the group and then down its Template chain, after
 * checking that every group in the chain has a Piece_Info, so a failed check changes nothing. The
 * getters read the given group alone. The text is put together line by line from what
 * Get_Piece_Info_Gestion returns, followed by the sizes of the nest, and replaces the content of
 * the group's first text.
 */
#include "Laybook/pattern/groups/Groupe_InfosGabarit.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/pattern/grading/Gradation.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/text/Texte_KIV.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstddef>
#include <unordered_map>

namespace {

constexpr short k_Toutes_Les_Grandeurs = 1;
constexpr short k_Grandeurs_De_La_Liste = 2;
constexpr short k_Une_Grandeur = 3;
// Loop counters below this are cast to e_Piece_Info_String, so the order of info_0 to info_6 has
// to follow that enumeration.
constexpr int k_Nb_Strings = 7;

CDbPieceInfo& infoDe(Groupe_Objet* groupe)
{
    KIV_ASSERT(groupe && groupe->Piece_Info);
    return *groupe->Piece_Info;
}

CDbPieceInfo const& infoDe(Groupe_Objet const* groupe)
{
    KIV_ASSERT(groupe && groupe->Piece_Info);
    return *groupe->Piece_Info;
}

void ajouterSiPresente(QStringList& lignes, QString const& texte)
{
    if (!texte.isEmpty())
        lignes.append(texte);
}

// The 1-based index of the first size with each number, as Avoir_Index_Selon_Grandeur
// gives it, for a text that may name every size of the nest: a walk along the size
// list for each size named would cost sizes² for every piece.
std::unordered_map<short, short> indexSelonNumero(t_Gradation const& nid)
{
    std::unordered_map<short, short> index;
    index.reserve(std::size_t(nid.Grandeurs.size()));
    // Where sizes share a number the first is the one named: emplace leaves it in place.
    for (int i = 0; i < nid.Grandeurs.size(); ++i)
        index.emplace(nid.Grandeurs[i].Numero, short(i + 1));
    return index;
}

} // namespace

void Set_Piece_Info_Marker(Groupe_Objet* groupe, bool rotation, bool symetrie_x, bool symetrie_y, bool rotation_fine,
                           bool suivi_du_double, bool double_sym_x, short pas_rotation)
{
    CDbPieceInfo& info = infoDe(groupe);
    // The whole template chain is checked before the first group changes.
    for (Groupe_Objet const* modele = groupe->Template; modele; modele = modele->Template)
        infoDe(modele);
    info.Rotation_Permise = rotation;
    info.Symetrie_X_Permise = symetrie_x;
    info.Symetrie_Y_Permise = symetrie_y;
    info.Rotation_Fine_Permise = rotation_fine;
    info.Suivi_Du_Double = suivi_du_double;
    info.Double_Sym_X = double_sym_x;
    info.Pas_Rotation = pas_rotation;
    // Recursion stops at the group without a template, so the chain must end in null; a ring would
    // already keep the check above from finishing.
    if (groupe->Template)
        Set_Piece_Info_Marker(groupe->Template, rotation, symetrie_x, symetrie_y, rotation_fine, suivi_du_double,
                              double_sym_x, pas_rotation);
}

void Get_Piece_Info_Marker(Groupe_Objet const* groupe, bool* rotation, bool* symetrie_x, bool* symetrie_y,
                           bool* rotation_fine, bool* suivi_du_double, bool* double_sym_x, short* pas_rotation)
{
    CDbPieceInfo const& info = infoDe(groupe);
    // All the destinations are checked before one is written, so a null pointer leaves the
    // caller's values as they were.
    KIV_ASSERT(rotation && symetrie_x && symetrie_y && rotation_fine && suivi_du_double && double_sym_x
               && pas_rotation);
    *rotation = info.Rotation_Permise;
    *symetrie_x = info.Symetrie_X_Permise;
    *symetrie_y = info.Symetrie_Y_Permise;
    *rotation_fine = info.Rotation_Fine_Permise;
    *suivi_du_double = info.Suivi_Du_Double;
    *double_sym_x = info.Double_Sym_X;
    *pas_rotation = info.Pas_Rotation;
}

void Set_Piece_Info_Gestion(Groupe_Objet* groupe, t_Gradation const* nid, QString style, QString info_0, QString info_1,
                            QString info_2, QString info_3, QString info_4, QString info_5, QString info_6,
                            short quantite, bool unique, bool drapeau_1, bool)
{
    CDbPieceInfo& info = infoDe(groupe);
    for (Groupe_Objet const* modele = groupe->Template; modele; modele = modele->Template)
        infoDe(modele);
    // An empty string keeps the one stored.
    QString const* const textes[k_Nb_Strings] = {&info_0, &info_1, &info_2, &info_3, &info_4, &info_5, &info_6};
    // An empty string therefore cannot erase a stored one. Each template applies the same rule to
    // its own strings, so group and template may still differ afterwards.
    for (int k = 0; k < k_Nb_Strings; ++k) {
        if (!textes[k]->isEmpty())
            info.Set_Piece_Info_String(CDbPieceInfo::e_Piece_Info_String(k), *textes[k]);
    }
    // Unlike the strings, these two are overwritten each time, even with a quantity of 0.
    info.Quantite = quantite;
    info.Unique = unique;
    if (groupe->Template)
        Set_Piece_Info_Gestion(groupe->Template, nid, style, info_0, info_1, info_2, info_3, info_4, info_5, info_6,
                               quantite, unique, drapeau_1, false);
}

void Get_Piece_Info_Gestion(Groupe_Objet const* groupe, QString& info_0, QString& info_1, QString& info_2,
                            QString& info_3, QString& info_4, QString& info_5, QString& info_6, short* quantite,
                            bool* unique)
{
    CDbPieceInfo const& info = infoDe(groupe);
    KIV_ASSERT(quantite && unique);
    QString* const textes[k_Nb_Strings] = {&info_0, &info_1, &info_2, &info_3, &info_4, &info_5, &info_6};
    for (int k = 0; k < k_Nb_Strings; ++k)
        *textes[k] = info.Strings[k];
    *quantite = info.Quantite;
    *unique = info.Unique;
}

void Gr_Ajuster_TEXT_Piece_Info(Groupe_Objet* groupe, t_Gradation const* nid, short mode, QList<int>& grandeurs,
                                short grandeur, QString, QString, short)
{
    KIV_ASSERT(groupe && nid);
    // Mode 2 needs a filled list and the other modes an empty one. As mode 1 fills the list, the
    // caller must clear it before passing it again with mode 1 or 3.
    if ((mode == k_Grandeurs_De_La_Liste) == grandeurs.isEmpty())
        KIV_FAIL("Unexpected error.");
    // Comes after the check on the list, so a wrong list fails even for a group that is not a
    // piece.
    if (!groupe->Est_Piece)
        return;
    // A piece holds its text from the moment it became one; a group built field by
    // field may not.
    KIV_ASSERT(!groupe->Textes.isEmpty() && groupe->Textes.first());
    t_Texte_KIV* const texte = groupe->Textes.first();
    texte->setAlignment(Qt::AlignHCenter);

    QString infos[k_Nb_Strings];
    short quantite = 0;
    bool unique = true;
    Get_Piece_Info_Gestion(groupe, infos[0], infos[1], infos[2], infos[3], infos[4], infos[5], infos[6], &quantite,
                           &unique);

    QStringList lignes;
    for (int k = CDbPieceInfo::e_Info_Libre_0; k <= CDbPieceInfo::e_Info_Comparaison; ++k)
        ajouterSiPresente(lignes, infos[k]);
    // A quantity of 0 means no line at all, not a line showing zero.
    if (quantite != 0)
        lignes.append(QString::number(quantite)
                      + (unique ? QCoreApplication::translate("QCoreApplication", "Single")
                                : QCoreApplication::translate("QCoreApplication", "Double")));
    // The identifier shown on the marker is not for the piece itself.
    ajouterSiPresente(lignes, infos[CDbPieceInfo::e_Info_Tissu]);

    // Without a defined nest the text carries no size lines, and in mode 1 the list stays empty.
    if (nid->Nid_De_Gradation_Defini()) {
        if (mode == k_Toutes_Les_Grandeurs)
            nid->Copie_Grandeurs_Nid(grandeurs);
        QList<short> montrees;
        // Mode 3 uses grandeur and leaves the list alone; otherwise the list is used, which mode 1
        // has just filled.
        if (mode == k_Une_Grandeur)
            montrees.append(grandeur);
        else
            for (int numero : grandeurs)
                montrees.append(short(numero));

        QStringList numeros;
        for (short numero : montrees)
            numeros.append(QString::number(numero));
        // The line of numbers is present even when there is no size to show, with a single 0 in
        // it.
        lignes.append(numeros.isEmpty() ? QStringLiteral("0") : numeros.join(QLatin1Char(',')));

        QStringList appellations;
        std::unordered_map<short, short> const index_selon_numero = indexSelonNumero(*nid);
        for (short numero : montrees) {
            auto const trouve = index_selon_numero.find(numero);
            // A number the nest does not hold has index 0, which is refused.
            const t_1_Based index(trouve != index_selon_numero.end() ? trouve->second : short(0));
            // A refusal here comes before setContent, so the text keeps its former content, though
            // its alignment has already been set and in mode 1 the list is filled.
            index.Valide_Index();
            QString numero_lu;
            QString appellation;
            nid->Avoir_Grandeur_Et_Appellation_Selon_Index(index, numero_lu, appellation);
            // Sizes without a name are skipped, so names do not line up with numbers: 36 named S,
            // 38 unnamed and 40 named L give "36,38,40" and then "S,L". With no names at all, the
            // second line is left out.
            ajouterSiPresente(appellations, appellation);
        }
        ajouterSiPresente(lignes, appellations.join(QLatin1Char(',')));
    }
    texte->setContent(lignes.join(QLatin1Char('\n')));
}
