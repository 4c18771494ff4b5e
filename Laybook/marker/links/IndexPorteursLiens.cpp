#include "Laybook/marker/links/IndexPorteursLiens.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/pattern/iterators/Iter_KIVSt.h"
#include "Laybook/pattern/links/Lien_Objet.h"

#include <algorithm>

namespace KivSystem {

CDbTablePorteursLiens::CDbTablePorteursLiens(CDbMarkerDrawing& drawing) : Drawing(&drawing)
{
    // The fabrics there now, missing ones passed over as the walk passes them; those
    // that come later only in their order (Rattraper).
    short const fabrics = drawing.Get_Nb_Tissus();
    try {
        for (short f = 0; f < fabrics; ++f) {
            if (drawing.Avoir_Tissu(f) == nullptr)
                continue;
            Tissu_Suivi = f;
            Derniere = nullptr;
            Suivre_Tissu();
        }
    } catch (...) {
        // The fabrics followed so far would name a table that never was.
        Detacher();
        throw;
    }
}

void CDbTablePorteursLiens::Rattraper()
{
    KIV_ASSERT(Drawing != nullptr);
    Suivre_Tissu();
    short const fabrics = Drawing->Get_Nb_Tissus();
    while (Tissu_Suivi + 1 < fabrics && Drawing->Avoir_Tissu(short(Tissu_Suivi + 1)) != nullptr) {
        ++Tissu_Suivi;
        Derniere = nullptr;
        Suivre_Tissu();
    }
}

void CDbTablePorteursLiens::Suivre_Tissu()
{
    CDbTissusObject* const fabric = Drawing->Avoir_Tissu(Tissu_Suivi);
    if (fabric == nullptr)
        return;
    if (fabric->Table_Porteurs != this) {
        Tissus_Suivis.push_back(fabric);
        fabric->Table_Porteurs = this;
    }
    for (CDbPieceObject const* piece = Derniere != nullptr ? Derniere->Get_Piece_Suivante() : fabric->Premiere_Piece;
         piece != nullptr; piece = piece->Get_Piece_Suivante()) {
        Prendre(*piece);
        Derniere = piece;
    }
}

void CDbTablePorteursLiens::Fermer()
{
    if (Drawing != nullptr)
        Drawing->Fermer_Table_Porteurs_Liens();
}

void CDbTablePorteursLiens::Detacher()
{
    // A fabric freed while the table was open closed it first, so every fabric here
    // is still alive.
    for (CDbTissusObject* fabric : Tissus_Suivis) {
        if (fabric->Table_Porteurs == this)
            fabric->Table_Porteurs = nullptr;
    }
    Tissus_Suivis.clear();
    Drawing = nullptr;
}

void CDbTablePorteursLiens::Prendre(CDbPieceObject const& piece)
{
    int const position = int(Pieces.size());
    Pieces.push_back(&piece);
    CDbID const id = piece.Get_Num_ID();
    Positions_Id[id].push_back(position);
    Positions_Style[piece.Get_No_Style_Piece()].push_back(position);
    t_Iter_Lien iter(&piece);
    Lien_Objet* link = nullptr;
    while (iter.Suivant(link)) {
        CDbID const link_id = link->Get_Num_ID();
        // A piece answers an identifier with its first link of it only.
        if (!Premiers.emplace(std::make_pair(position, link_id), link).second)
            continue;
        Porteurs[link] = position;
        Detenteurs[std::make_pair(id, link_id)].push_back(position);
    }
}

Lien_Objet* CDbTablePorteursLiens::Premier_Lien(int position, CDbID link) const
{
    auto const found = Premiers.find(std::make_pair(position, link));
    return found != Premiers.end() ? found->second : nullptr;
}

CDbPieceObject const* CDbTablePorteursLiens::Porteur(Lien_Objet const* link)
{
    Rattraper();
    auto const found = Porteurs.find(link);
    return found != Porteurs.end() ? Pieces[std::size_t(found->second)] : nullptr;
}

// The walk holds, at each piece, the link of the last piece of the identifier met so
// far (none before the first), and stops at the first piece of the style where it
// holds one. From the last piece of the identifier on it holds that piece's link
// whether it stops or not: only a stop between the first and the last piece of the
// identifier answers otherwise, so an identifier of one piece answers at once.
Lien_Objet* CDbTablePorteursLiens::Lien_Nomme(CDbID piece, CDbID link, short style)
{
    Rattraper();
    auto const ids = Positions_Id.find(piece);
    if (ids == Positions_Id.end())
        return nullptr;
    std::vector<int> const& positions = ids->second;
    int const last = positions.back();
    if (positions.size() > 1) {
        // Kept from one record to the next: what was searched is not searched again,
        // and a later piece of the identifier only lengthens the stretch to search.
        Recherche& search
            = Recherches.emplace(std::make_tuple(piece, link, style), Recherche{positions.front()}).first->second;
        if (!search.Arretee) {
            int const stop = Premier_Arret(positions, piece, link, style, search.Debut, last);
            if (stop >= 0) {
                search.Arretee = true;
                search.Lien = Premier_Lien(stop, link);
            } else {
                search.Debut = last;
            }
        }
        if (search.Arretee)
            return search.Lien;
    }
    return Premier_Lien(last, link);
}

// The position of the piece of the identifier whose link the walk holds where it first
// stops between from and to (to excluded), or -1. A stop is a piece of the style at or
// after a piece of the identifier that has the link, before the next piece of the
// identifier: the pieces of the style or those having the link are gone through,
// whichever are fewer.
int CDbTablePorteursLiens::Premier_Arret(std::vector<int> const& positions, CDbID piece, CDbID link, short style,
                                         int from, int to) const
{
    auto const styles = Positions_Style.find(style);
    auto const holders = Detenteurs.find(std::make_pair(piece, link));
    if (styles == Positions_Style.end() || holders == Detenteurs.end())
        return -1;
    std::vector<int> const& ofStyle = styles->second;
    std::vector<int> const& having = holders->second;
    // The piece of the identifier whose link is held at a position.
    auto const owner
        = [&positions](int position) { return *(std::upper_bound(positions.begin(), positions.end(), position) - 1); };
    auto const styleBegin = std::lower_bound(ofStyle.begin(), ofStyle.end(), from);
    auto const styleEnd = std::lower_bound(styleBegin, ofStyle.end(), to);
    auto const havingBegin = std::lower_bound(having.begin(), having.end(), owner(from));
    auto const havingEnd = std::lower_bound(havingBegin, having.end(), to);
    if (havingEnd - havingBegin <= styleEnd - styleBegin) {
        for (auto h = havingBegin; h != havingEnd; ++h) {
            int const next = *std::upper_bound(positions.begin(), positions.end(), *h);
            auto const stop = std::lower_bound(styleBegin, styleEnd, std::max(*h, from));
            if (stop != styleEnd && *stop < next)
                return *h;
        }
    } else {
        for (auto s = styleBegin; s != styleEnd; ++s) {
            int const held = owner(*s);
            if (Premier_Lien(held, link) != nullptr)
                return held;
        }
    }
    return -1;
}

CDbIndexPorteursLiens::CDbIndexPorteursLiens(CDbMarkerDrawing& drawing)
{
    if (drawing.Table_Porteurs_Liens() != nullptr)
        return;
    Table = std::make_unique<CDbTablePorteursLiens>(drawing);
    drawing.Table_Liens_Ouverte = Table.get();
}

CDbIndexPorteursLiens::~CDbIndexPorteursLiens()
{
    if (Table != nullptr)
        Table->Fermer();
}

} // namespace KivSystem
