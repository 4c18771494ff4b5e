// A point's grading turned, mirrored and scaled with the point, the desizing transfer,
// the medium swap through which a size is recomputed in place, and the grading of a
// point put between two graded points.

#include "Laybook/base/FailureText.h"
#include "Laybook/pattern/grading/Gradation_Vecteur.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/MatriceR.h"
#include "Laybook/geo/Segment.h"
#include "Laybook/pattern/grading/Grad_Reguliere.h"
#include "Laybook/pattern/grading/Gradation.h"
#include "Laybook/pattern/grading/Troncon_Gradation.h"
#include "Laybook/pattern/points/Geom_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"

#include <QCoreApplication>

#include <memory>
#include <type_traits>

namespace {

// The grading vectors of the form in use: the offsets of an irregular point, the five
// evolutions of a regular one.
template <class F>
void pourChaqueVecteur(t_Point_KIV* point, F&& f)
{
    // An irregular grading takes precedence: while it is present, the evolutions stored beside it
    // are not visited.
    if (Irregul_Gradation_Data* irreguliere = point->Gradation_Irreguliere) {
        for (t_Point2D& decalage : irreguliere->Decalages)
            f(decalage.x, decalage.y);
    } else {
        for (t_Point2D& evolution : point->Gradation.Evolutions)
            f(evolution.x, evolution.y);
    }
}

// The 1-based size, checked against the offsets before anything is read or changed.
t_0_Based positionVerifiee(Irregul_Gradation_Data const& irreguliere, short taille)
{
    if (taille < 1 || taille > irreguliere.Get_Nb_Grandeurs())
        KIV_FAIL("Invalid index.");
    return t_0_Based(short(taille - 1));
}

// Carries g, attached at o, from the segment o-q to the segment o-r.
t_Point2D transporter(t_Point2D const& o, t_Point2D const& q, t_Point2D const& r, t_Point2D const& g)
{
    // Expresses g in a frame made of the segment and its quarter turn, then rebuilds it in the
    // same frame on the new segment; w = (2,0) gives the second axis (0,2). A segment of zero
    // length gives no usable frame, so the caller deals with coincident points beforehand.
    t_Point2D const w = q - o;
    t_Point2D const coordonnees = t_CoordAffine(o, w, t_Point2D(-w.y, w.x)).Relative(o + g);
    t_Point2D const z = r - o;
    return t_CoordAffine(o, z, t_Point2D(-z.y, z.x)).Universelle(coordonnees) - o;
}

// A point's offsets in every size of the nest, whichever its form.
std::unique_ptr<Irregul_Gradation_Data> decalagesDe(t_Point_KIV const& point, t_Gradation const& nid)
{
    // The result belongs to the caller, so the point keeps its form. Irregular offsets from a nest
    // of another size are refused, since their positions would not match.
    short const n = nid.Nid_Nb_Grandeurs();
    std::unique_ptr<Irregul_Gradation_Data> g(Nouvelle_Gradation_Irregul(n));
    if (Irregul_Gradation_Data const* irreguliere = point.Gradation_Irreguliere) {
        if (irreguliere->Get_Nb_Grandeurs() != n)
            KIV_FAIL("Invalid size.");
        Copie_Gradation_Irregul(*irreguliere, g.get());
    } else {
        Genere_Gradation_Irreguliere(&point, &nid, g.get());
    }
    return g;
}

} // namespace

// Applies the matrix with rows (a, b) and (c, d) to the grading vectors, the secondary pair and,
// when the point has a library entry, each row of its matrix.
void Rotation_Gradation(t_Point_KIV* point, double a, double b, double c, double d)
{
    KIV_ASSERT(point);
    auto transformer = [&](auto& x, auto& y) {
        // Both old values are read first, because the new y needs the x that the next line
        // replaces. The cast returns the result to the field's own type.
        double const ancien_x = x;
        double const ancien_y = y;
        using Composante = std::remove_reference_t<decltype(x)>;
        x = static_cast<Composante>(a * ancien_x + b * ancien_y);
        y = static_cast<Composante>(c * ancien_x + d * ancien_y);
    };
    pourChaqueVecteur(point, transformer);
    transformer(point->Paire_Secondaire_X, point->Paire_Secondaire_Y);
    if (point->Index_Librairie != -1) {
        transformer(point->Lib_m11, point->Lib_m12);
        transformer(point->Lib_m21, point->Lib_m22);
    }
}

void Rotation_Gradation(t_Point_KIV* point, t_MatriceR2x2 matrice)
{
    Rotation_Gradation(point, matrice[0][0], matrice[0][1], matrice[1][0], matrice[1][1]);
}

// The sine comes before the cosine. A quarter turn, sine 1 and cosine 0, takes (1,0) to (0,1).
void Rotation_Gradation(t_Point_KIV* point, double sinus, double cosinus)
{
    Rotation_Gradation(point, cosinus, -sinus, sinus, cosinus);
}

// Mirrors across the x axis by negating y: (3,4) becomes (3,-4). In the library matrix, the second
// column is the one that changes sign.
void Symetrie_Gradation_X(t_Point_KIV* point)
{
    KIV_ASSERT(point);
    pourChaqueVecteur(point, [](double&, double& y) { y = -y; });
    point->Paire_Secondaire_Y = -point->Paire_Secondaire_Y;
    if (point->Index_Librairie != -1) {
        point->Lib_m12 = -point->Lib_m12;
        point->Lib_m22 = -point->Lib_m22;
    }
}

// Scales each axis separately. The secondary pair and the library matrix keep their values.
void Scale_Gradation(t_Point_KIV* point, double sx, double sy)
{
    KIV_ASSERT(point);
    pourChaqueVecteur(point, [&](double& x, double& y) {
        x = sx * x;
        y = sy * y;
    });
}

// Moves the point to its place in another size and records the displacement in the secondary pair,
// in single precision. Irregular points read the offset of the 1-based size; regular ones sum
// evolution 3 and each other evolution times its break count. With evolution 3 at 0, two of break
// 4 at 3 and one of break 5 at 5, x moves by 11.
void Transfert_Desizing(t_Point_KIV* point, t_Nb_Break_Pour_Index const& nb_breaks)
{
    KIV_ASSERT(point);
    t_Point2D deplacement;
    if (Irregul_Gradation_Data const* irreguliere = point->Gradation_Irreguliere) {
        deplacement = irreguliere->Get_Gradation(positionVerifiee(*irreguliere, nb_breaks.Index_Grandeur));
    } else {
        t_Point2D const* e = point->Gradation.Evolutions;
        // In this order: rounding follows it.
        double x = e[2].x;
        x = x + nb_breaks.Nb_Break_1 * e[0].x;
        x = x + nb_breaks.Nb_Break_2 * e[1].x;
        x = x + nb_breaks.Nb_Break_4 * e[3].x;
        x = x + nb_breaks.Nb_Break_5 * e[4].x;
        double y = e[2].y;
        y = y + nb_breaks.Nb_Break_1 * e[0].y;
        y = y + nb_breaks.Nb_Break_2 * e[1].y;
        y = y + nb_breaks.Nb_Break_4 * e[3].y;
        y = y + nb_breaks.Nb_Break_5 * e[4].y;
        deplacement = t_Point2D(x, y);
    }
    // The cast assigns the coordinates alone, leaving the point's other fields as they are.
    static_cast<t_Point2D&>(*point) = *point + deplacement;
    point->Paire_Secondaire_X = float(deplacement.x);
    point->Paire_Secondaire_Y = float(deplacement.y);
}

// Moves the point to its position in the given size so it can be edited there;
// Recalculer_Evolution ends the swap. Index -1 means no swap is pending, and a second swap is
// refused because it would overwrite the saved base position.
void Intervertir_Evolution_Medium(t_Point_KIV* point, short grandeur)
{
    if (point == nullptr)
        return;
    KIV_ASSERT(point->Gradation_Irreguliere);
    Irregul_Gradation_Data& irreguliere = *point->Gradation_Irreguliere;
    if (irreguliere.Index_Grandeur_Intervertie != -1)
        KIV_FAIL("Unexpected error.");
    // Checked before the swap is recorded: a refused size leaves no swap behind.
    t_0_Based const position = positionVerifiee(irreguliere, grandeur);
    irreguliere.Position_Base_Sauvee = *point;
    irreguliere.Index_Grandeur_Intervertie = grandeur;
    static_cast<t_Point2D&>(*point) = *point + irreguliere.Get_Gradation(position);
}

// Turns the edited position into the size's new offset and puts the point back. From base (10,0)
// with offset (2,1), the swap moves the point to (12,1); if it is edited to (13,1), the offset
// becomes (3,1) and the point returns to (10,0).
void Recalculer_Evolution(t_Point_KIV* point, short grandeur)
{
    if (point == nullptr)
        return;
    KIV_ASSERT(point->Gradation_Irreguliere);
    Irregul_Gradation_Data& irreguliere = *point->Gradation_Irreguliere;
    if (irreguliere.Index_Grandeur_Intervertie != grandeur)
        KIV_FAIL("Get inverted index error.");
    // This also refuses a size of -1, which would match the index of a point with no swap pending.
    t_0_Based const position = positionVerifiee(irreguliere, grandeur);
    irreguliere.Set_Gradation(position, *point - irreguliere.Position_Base_Sauvee);
    static_cast<t_Point2D&>(*point) = irreguliere.Position_Base_Sauvee;
    irreguliere.Index_Grandeur_Intervertie = -1;
}

// The targets are gathered before any point moves. Recalculer_Evolution_Sur_Vecteurs must later be
// given the same stretch, direction and size to undo the swap on the same points.
void Intervertir_Evolution_Medium_Entre_Deux_Vecteurs(Gabarit_Objet* gabarit, t_Point_KIV const* premier,
                                                      t_Point_KIV const* dernier, short grandeur, bool sens)
{
    KIV_ASSERT(dernier);
    KIV_ASSERT(premier);
    KIV_ASSERT(gabarit);
    for (t_Point_KIV* point : Points_Du_Troncon(gabarit, premier, dernier, sens))
        Intervertir_Evolution_Medium(point, grandeur);
}

void Recalculer_Evolution_Sur_Vecteurs(Gabarit_Objet* gabarit, t_Point_KIV const* premier, t_Point_KIV const* dernier,
                                       short grandeur, bool sens)
{
    KIV_ASSERT(dernier);
    KIV_ASSERT(premier);
    KIV_ASSERT(gabarit);
    for (t_Point_KIV* point : Points_Du_Troncon(gabarit, premier, dernier, sens))
        Recalculer_Evolution(point, grandeur);
}

// Computes the offsets of c in each size from those of a and b, then tries to bring c back to
// regular form.
void Calcule_Gradation_Intermediaire(t_Gradation const& nid, t_Point_KIV const& a, t_Point_KIV const& b, t_Point_KIV* c)
{
    KIV_ASSERT(c);
    KIV_ASSERT(nid.Nid_De_Gradation_Defini());
    short const n = nid.Nid_Nb_Grandeurs();
    // Every grading read or written holds one offset per size, or nothing changes.
    if (c->Gradation_Irreguliere && c->Gradation_Irreguliere->Get_Nb_Grandeurs() != n)
        KIV_FAIL("Invalid size.");
    // Both are separate copies made before c is changed, so a refusal here leaves c as it was.
    std::unique_ptr<Irregul_Gradation_Data> const ga = decalagesDe(a, nid);
    std::unique_ptr<Irregul_Gradation_Data> const gb = decalagesDe(b, nid);
    Mettre_Vecteur_En_Irregulier(c, &nid);

    Irregul_Gradation_Data& gc = *c->Gradation_Irreguliere;
    for (short i = 1; i <= n; ++i) {
        // The base size is skipped, so c keeps its own offset there.
        if (i == nid.Index_Grandeur_Base)
            continue;
        t_0_Based const position(short(i - 1));
        t_Point2D const& g_a = ga->Get_Gradation(position);
        t_Point2D const& g_b = gb->Get_Gradation(position);
        // Coincident points are settled first, since they would give a zero-length segment below.
        // At a or b, c takes that point's offset; when a and b coincide away from c, it takes
        // their average.
        if (Egal_Vecteur(*c, a))
            gc.Set_Gradation(position, g_a);
        else if (Egal_Vecteur(*c, b))
            gc.Set_Gradation(position, g_b);
        else if (Egal_Vecteur(a, b))
            gc.Set_Gradation(position, 0.5 * (g_a + g_b));
        else
            gc.Set_Gradation(position, transporter(a, b, *c, g_b) + transporter(b, a, *c, g_a));
    }
    // Set even if c was irregular beforehand, so the return to regular is attempted. When it
    // succeeds the offsets are purged, and gc must not be used afterwards.
    gc.Retour_Au_Regulier = true;
    Essayer_Remettre_Gradation_En_Regulier(c, &nid);
}
