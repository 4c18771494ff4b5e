/*
 * Turns the loaded fabric and the job's data into the engine's configuration, then starts the
 * search. The pattern constraints and the gap are computed from the fabric, and configurerMoteur
 * hands them to the engine with the pieces to place and the fixed ones. It creates the worker
 * thread only once the engine has accepted its input, so it must run before placer, which does
 * nothing without that thread.
 */
#include "estimator/tallyra/PlacementAutomatique.h"

#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/editing/Echantillon.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/editing/LiensPieces.h"
#include "Laybook/marker/links/LienObject.h"
#include "Laybook/marker/objects/LineObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "estimator/engine/PolygonePlacement.h"
#include "estimator/tallyra/MarkerThread.h"
#include "estimator/tallyra/PlacementAutomatique_p.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>
#include <vector>

namespace n_Placeur {

namespace {

// Never returns null: a missing piece throws, so callers use the result without a test.
KivSystem::CDbPieceObject* pieceDe(KivSystem::CDbTissusObject* tissu, KivSystem::CDbPolygone* polygone)
{
    short erreur = 0;
    KivSystem::CDbPieceObject* piece = tissu->Trouve_Piece_Selon_Index(polygone->Index_Piece, &erreur);
    verifier(erreur);
    if (!piece)
        throw t_Exception_Oper_Invalide();
    return piece;
}

t_Point centreDe(Rect_Reel const& r)
{
    const t_Point2D c = centreRectangle(r);
    return t_Point(c.x, c.y, 0.0);
}

// The repeat along one axis and where its pattern starts: a repeat counts only
// with guide lines to start from and a usable length.
void repetitionEtOrigine(double repetition, double decalage, KivSystem::CDbLineTableObject const* lignes,
                         double* repetitionUtilisee, double* origine)
{
    // A NaN or infinite offset counts as 0, so it cannot spread into the origin.
    const double decalageFini = std::isfinite(decalage) ? decalage : 0.0;
    // With a usable repeat, an offset of 2 and a first guide line at 5, the origin is 7. Without
    // guide lines the repeat becomes 0 and the origin stays at 2.
    if (lignes && !lignes->Lignes.empty() && KivSystem::Repetition_Utilisable(repetition)) {
        *repetitionUtilisee = repetition;
        *origine = decalageFini + (*lignes->Lignes.begin())->Position;
    } else {
        *repetitionUtilisee = 0.0;
        *origine = decalageFini;
    }
}

} // namespace

// Gives the zero-based section of a polygon, found by style name, size and bundle: rank 3 gives 2.
// A null polygon, a job without sections and a polygon that no section names all give 0, the first
// section.
int t_PlacementAutomatique::getSection(KivSystem::CDbPolygone* polygone)
{
    if (mTache.sections.empty() || !polygone)
        return 0;
    KivSystem::CDbPieceObject* piece = pieceDe(mTissu, polygone);
    SectionReference cle;
    // The piece's style number counts from 1, the argument of Avoir_Style from 0.
    cle.nomStyle = mDessin->Avoir_Style(short(piece->Get_No_Style_Piece() - 1))->Get_Style_Name();
    cle.numeroGrandeur = polygone->No_Grandeur;
    // Bundle letters become numbers from 0: 'A' gives 0, 'C' gives 2.
    cle.numeroBundle = short(polygone->Bundle_Lettre - 'A');
    const auto trouve = mTache.sections.find(cle);
    if (trouve == mTache.sections.end())
        return 0;
    // Ranks were made dense when the job was read: 1 to the number of sections.
    return std::max(trouve->rang - 1, 0);
}

t_ContraintesDeMotif<t_PolygonePlacement> t_PlacementAutomatique::creerContraintesDeMotif()
{
    t_ContraintesDeMotif<t_PolygonePlacement> contraintes;
    // Without an active swatch the default constraints go back untouched. The test for an empty
    // list also protects the front() call further down.
    if (!mTissu || !mTissu->Swatch_On || !mDessin || mPolygones.empty())
        return contraintes;

    // x goes with the vertical guide lines (positions along x), y with the
    // horizontal ones.
    repetitionEtOrigine(mTissu->Repeat_X, mTissu->Swatch_Offset_X, mTissu->Lignes_Swatch_Verticales,
                        &contraintes.repetition.x, &contraintes.origine.x);
    repetitionEtOrigine(mTissu->Repeat_Y, mTissu->Swatch_Offset_Y, mTissu->Lignes_Swatch_Horizontales,
                        &contraintes.repetition.y, &contraintes.origine.y);
    // Bit 2 stands for a repeat along x and bit 1 for one along y, so both together give 3 and
    // none gives 0.
    contraintes.masque = (contraintes.repetition.x > 0.0 ? 2 : 0) + (contraintes.repetition.y > 0.0 ? 1 : 0);
    contraintes.marge1 = mTissu->Marge_Loin;
    contraintes.marge2 = mTissu->Marge_Pres;

    const short numeroTissu = mDessin->Tissus.Trouve_Index_Tissus_Par_Tissu_Hdl(mTissu);
    KivSystem::CDbGrPolysObject* premierGroupe = mPolygones.front().second;
    KivSystem::CDbPieceObject* premierePiece = pieceDe(mTissu, premierGroupe->Premier_Poly);
    KivSystem::CDbLiensPiecesTableObject* liens = nullptr;
    mDessin->Get_Liste_Liens_Pieces_Style_Tissu(numeroTissu, premierePiece->Get_No_Style_Piece(), &liens);

    if (liens && liens->Liens && !liens->Liens->isEmpty()) {
        // A group none of whose pieces the links name is linked to nothing: its
        // pairs are passed over before any polygon is compared.
        std::set<short> piecesLiees;
        for (KivSystem::CDbLienDeuxPiecesObject const& lien : *liens->Liens) {
            piecesLiees.insert(lien.Piece_1);
            piecesLiees.insert(lien.Piece_2);
        }
        // Both vectors run parallel to mPolygones: index ia must mean the same group in all three.
        // Each centre is computed once here instead of once per pair.
        std::vector<bool> lie;
        std::vector<t_Point> centres;
        lie.reserve(mPolygones.size());
        centres.reserve(mPolygones.size());
        for (auto const& entree : mPolygones) {
            // One named polygon is enough to keep the whole group, and its cut-down polygon counts
            // as well.
            bool nomme = false;
            for (KivSystem::CDbPolygone* p = entree.second->Premier_Poly; p && !nomme; p = p->Poly_Suivant)
                nomme = piecesLiees.count(p->Index_Piece) != 0
                    || (p->Poly_Cut_Down && piecesLiees.count(p->Poly_Cut_Down->Index_Piece) != 0);
            lie.push_back(nomme);
            centres.push_back(centreDe(entree.second->Get_Rect_Englobant_Selon_Blocking()));
        }
        for (std::size_t ia = 0; ia < mPolygones.size(); ++ia) {
            if (!lie[ia])
                continue;
            auto const& a = mPolygones[ia];
            // Starting at ia + 1 visits each pair once and never pairs a group with itself: three
            // groups give (0,1), (0,2) and (1,2).
            for (std::size_t ib = ia + 1; ib < mPolygones.size(); ++ib) {
                if (!lie[ib])
                    continue;
                auto const& b = mPolygones[ib];
                const t_Point& centreA = centres[ia];
                const t_Point& centreB = centres[ib];
                for (KivSystem::CDbPolygone* p = a.second->Premier_Poly; p; p = p->Poly_Suivant) {
                    for (KivSystem::CDbPolygone* q = b.second->Premier_Poly; q; q = q->Poly_Suivant) {
                        KivSystem::CDbMarkPointObject pointP;
                        KivSystem::CDbMarkPointObject pointQ;
                        if (!mTissu->Est_Link_Existe_Entre_Polygones(p, q, liens, &pointP, &pointQ, nullptr))
                            continue;
                        // Link points are stored relative to the centre of their own group, so
                        // they do not depend on where it lies now: a point at x = 130 in a group
                        // centred at 100 is passed as 30.
                        contraintes.ajouterContrainte(
                            {a.first.get(), t_Point(pointP.x - centreA.x, pointP.y - centreA.y, 0.0)},
                            {b.first.get(), t_Point(pointQ.x - centreB.x, pointQ.y - centreB.y, 0.0)});
                    }
                }
            }
        }
    }

    // Match points do not depend on links, so this loop covers every group, even those passed over
    // above.
    for (auto const& entree : mPolygones) {
        const t_Point milieu = centreDe(entree.second->Get_Rect_Englobant_Selon_Blocking());
        for (KivSystem::CDbPolygone* p = entree.second->Premier_Poly; p; p = p->Poly_Suivant) {
            t_Point2D vecteur;
            // The cut-down polygon is asked only when the polygon itself has no match vector.
            if (p->AvoirVecteurDeMatch(vecteur)
                || (p->Poly_Cut_Down && p->Poly_Cut_Down->AvoirVecteurDeMatch(vecteur))) {
                contraintes.ajouterPointDeMatch(
                    {entree.first.get(), t_Point(vecteur.x - milieu.x, vecteur.y - milieu.y, 0.0)});
                // A group gives one match point at most, from the first polygon that has one.
                break;
            }
        }
    }
    return contraintes;
}

// Returns half the gap on each axis, negated when Gap_Sur_Bord is set.
t_Point t_PlacementAutomatique::avoirPointEcart()
{
    const double gx = 0.5 * mTissu->Get_Gap_En_X_Dans_Tissu();
    const double gy = 0.5 * mTissu->Get_Gap_En_Y_Dans_Tissu();
    const short rotation = mTissu->Valeur_Rotation_Permise();
    // A fabric that allows rotations of 1 to 179 gets one value for both axes, the lower of the
    // two signed halves. Gaps of 1.0 and 0.5 give 0.25 on both axes, or -0.5 with Gap_Sur_Bord.
    const bool tournant = rotation >= 1 && rotation <= 179;
    if (!mTissu->Gap_Sur_Bord) {
        if (tournant)
            return t_Point(std::min(gx, gy), std::min(gx, gy), 0.0);
        return t_Point(gx, gy, 0.0);
    }
    if (tournant)
        return t_Point(-std::max(gx, gy), -std::max(gx, gy), 0.0);
    return t_Point(-gx, -gy, 0.0);
}

void t_PlacementAutomatique::configurerMoteur()
{
    t_ContraintesDeMotif<t_PolygonePlacement> contraintes = creerContraintesDeMotif();
    // The job's type as the engine knows it.
    t_ConfigurationDePlacement::e_TypePlacement type = t_ConfigurationDePlacement::PirePasse;
    // Type 0 is a pass with search and type 1 a timed search; any other number, negative ones
    // included, keeps PirePasse.
    if (mTache.placementType == 0)
        type = t_ConfigurationDePlacement::PasseEtRecherche;
    else if (mTache.placementType == 1)
        type = t_ConfigurationDePlacement::RechercheTemporisee;
    // The interlock changes sign on its way to the engine: 3 in the job is passed as -3.
    mConfiguration = t_ConfigurationDePlacement(type, mTissu->Get_Largeur_Layer_Tissu(mLayer), mTache.timeLimit,
                                                !mTache.sections.empty(), -mTache.interlock, std::move(contraintes),
                                                avoirPointEcart());
    // Without sections the engine gets a single list: lists of 2 and 3 polygons become one of 5,
    // in the same order.
    if (mTache.sections.empty() && mGroupesAPlacer.size() > 1) {
        ParvexEngine::t_Groupe tous;
        for (ParvexEngine::t_Groupe& section : mGroupesAPlacer)
            std::move(section.begin(), section.end(), std::back_inserter(tous));
        mGroupesAPlacer.assign(1, std::move(tous));
    }
    // The engine says false only for a stop it heard while it built its input.
    if (!mMoteur->initialize(mConfiguration, mGroupesAPlacer, mPolygonesFixes))
        throw t_Interruption();
    // Set only after initialize succeeds. stop() returns at once while this is null, so an
    // interrupted setup writes nothing to the marker.
    mMoteurConfigure = mMoteur;
    mThread = std::make_unique<CMarkerThread>(mMoteur, nullptr);
}

void t_PlacementAutomatique::placer()
{
    // Written as a negated comparison so that a NaN width is turned away too.
    if (!mThread || !(mConfiguration.largeur > k_presqueRien))
        return;
    // Only the timed search needs a positive limit; the other types start whatever the limit is.
    if (mConfiguration.type == t_ConfigurationDePlacement::RechercheTemporisee
        && !(mConfiguration.tempsLimite > k_presqueRien))
        return;
    // ecrireResultat writes once per run, so the flag must be cleared before the thread starts, or
    // a later run's result would be dropped.
    mEcritureFaite = false;
    try {
        mThread->start(QThread::InheritPriority);
    } catch (...) {
        // The engine is told to stop before the thread is ended, and wait() then holds the caller
        // until the thread is no longer running.
        mMoteurConfigure->stop();
        mThread->terminate();
        mThread->wait();
    }
}

} // namespace n_Placeur
