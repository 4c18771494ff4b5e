#include "Laybook/pattern/links/Trait_Info.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/pattern/points/Geom_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"

#include <QCoreApplication>
#include <QDataStream>

#include <cmath>
#include <initializer_list>
#include <limits>

namespace {

// A distance short of a whole number of periods by less than this fraction of the
// period starts the next period.
constexpr double kToleranceLambda = 0.00001;
// How far an interval's end must lie beyond the phase to be the current interval;
// also how far beyond the last vertex the vertex walk reaches, and the margin before
// the half wave of a zigzag's end offset. Absolute.
constexpr double kToleranceTrait = 0.00001;
// The value the drawings have always used.
constexpr double kDeuxPi = 6.283185307179586;
// The type and three doubles.
constexpr int kTailleEnregistrement = 26;
// A style that would need more steps than this on one segment is drawn as one
// plain stroke, and no drawing loop turns more often than this.
constexpr long kNbPasMax = 1000000;

double Nouvelle_position_courante_Lambda(double x, double periode)
{
    return periode * (x / periode - std::floor(x / periode + kToleranceLambda));
}

// One pen move: never past the segment's end.
t_Point2D Dessine_Trait_Droit(t_Trait_Params* sink, t_Point2D const& direction, t_Point2D const& from,
                              t_Point2D const& to, double length, bool draw)
{
    KIV_ASSERT(sink != nullptr);
    t_Point2D cible = from + length * direction;
    if (!Inclusivement_Entre(&from, &cible, &to))
        cible = to;
    if (draw)
        sink->Dessine_Trait_Simple(from, cible);
    return cible;
}

bool finie(t_Point2D const& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// A stored tiny step (1e-12 on a 100-long segment is 1e14 pen moves) or a junk real
// would keep the drawing going for ever. Such a segment is drawn as one plain
// stroke; the reals the type does not use are not looked at.
bool styleDegenere(std::initializer_list<double> reelsUtilises, std::initializer_list<double> pas,
                   t_Point2D const& from, t_Point2D const& to)
{
    if (!finie(from) || !finie(to))
        return true;
    for (double reel : reelsUtilises) {
        if (!std::isfinite(reel))
            return true;
    }
    double plusPetit = std::numeric_limits<double>::infinity();
    for (double p : pas) {
        if (p > 0.0 && p < plusPetit)
            plusPetit = p;
    }
    // Zero and negative steps keep their own behaviour, which ends by itself.
    if (std::isinf(plusPetit))
        return false;
    return t_Point2D::Distance(from, to) / plusPetit > kNbPasMax;
}

struct Intervalle
{
    double Fin;
    bool Trait;
};

// The dashed styles: the period cut into dash and gap intervals. A double line draws
// each dash twice, `ecart` apart, centred on the segment.
void dessineDiscontinu(t_Trait_Params* sink, t_Point2D const& from, t_Point2D const& to, double distance,
                       std::initializer_list<Intervalle> intervalles, bool ligneDouble, double ecart)
{
    const double periode = (intervalles.end() - 1)->Fin;
    const t_Point2D direction = (to - from).Normalise();
    const t_Point2D decalage =
        ligneDouble ? (ecart / 2.0) * direction.Avoir_Vecteur_Perpendiculaire() : t_Point2D::Point2D_Nul;

    t_Point2D plume = from;
    double parcouru = distance;
    double phase = Nouvelle_position_courante_Lambda(distance, periode);
    for (long tour = 0; tour < kNbPasMax; ++tour) {
        Intervalle const* courant = intervalles.end() - 1;
        for (Intervalle const& intervalle : intervalles) {
            if (intervalle.Fin - phase > kToleranceTrait) {
                courant = &intervalle;
                break;
            }
        }
        const double longueur = courant->Fin - phase;
        t_Point2D nouvelle;
        if (ligneDouble && courant->Trait) {
            Dessine_Trait_Droit(sink, direction, plume + decalage, to + decalage, longueur, true);
            nouvelle = Dessine_Trait_Droit(sink, direction, plume - decalage, to - decalage, longueur, true) + decalage;
        } else {
            nouvelle = Dessine_Trait_Droit(sink, direction, plume, to, longueur, courant->Trait);
        }
        const double avant = parcouru;
        parcouru += t_Point2D::Distance(plume, nouvelle);
        // Pen and distance beyond the precision of the numbers: every further turn
        // would be this one again.
        const bool immobile = nouvelle.x == plume.x && nouvelle.y == plume.y && parcouru == avant;
        plume = nouvelle;
        if (plume == to || immobile)
            return;
        phase = Nouvelle_position_courante_Lambda(parcouru, periode);
    }
}

QString texteTypeInvalide()
{
    return QCoreApplication::translate("QCoreApplication", "Invalid segment type.");
}

} // namespace

void t_Trait_Info::Set_Propriete_Graphique(e_Type_Trait type, double reel_1, double reel_2, double reel_3)
{
    Type = type;
    Reel_1 = reel_1;
    Reel_2 = reel_2;
    Reel_3 = reel_3;
}

void t_Trait_Info::Get_Propriete_Graphique(e_Type_Trait* type, double* reel_1, double* reel_2, double* reel_3)
{
    if (type == nullptr || reel_1 == nullptr || reel_2 == nullptr || reel_3 == nullptr)
        KIV_FAIL("Get property fail.");
    *type = Type;
    *reel_1 = Reel_1;
    *reel_2 = Reel_2;
    *reel_3 = Reel_3;
}

void t_Trait_Info::Initialiser_Propriete_Graphique()
{
    Set_Propriete_Graphique(e_Trait_Plein, 0.0, 0.0, 0.0);
}

void t_Trait_Info::Copier_Proprietes_Graphiques(t_Trait_Info const& source)
{
    Set_Propriete_Graphique(source.Type, source.Reel_1, source.Reel_2, source.Reel_3);
}

void t_Trait_Info::Copier_Trait_Info(t_Trait_Info const& source)
{
    *this = source;
}

void t_Trait_Info::write(QDataStream& stream) const
{
    stream << static_cast<qint16>(Type) << Reel_1 << Reel_2 << Reel_3;
}

void t_Trait_Info::read(QDataStream& stream)
{
    // The type is taken as stored: drawing is what refuses an unknown one.
    qint16 type = 0;
    double reel_1 = 0.0;
    double reel_2 = 0.0;
    double reel_3 = 0.0;
    stream >> type >> reel_1 >> reel_2 >> reel_3;
    if (stream.status() != QDataStream::Ok)
        return;
    Set_Propriete_Graphique(static_cast<e_Type_Trait>(type), reel_1, reel_2, reel_3);
}

void t_Trait_Info::skip(QDataStream& stream)
{
    stream.skipRawData(kTailleEnregistrement);
}

double t_Trait_Info::Avoir_Distance_Sommet_Adjacent(double a, double b)
{
    double pas = 0.0;
    if (Type == e_Trait_Zigzag)
        pas = Reel_1 / 2.0;
    else if (Type == e_Trait_Sinusoidal)
        pas = Reel_1 / 16.0;
    else
        return -1.0;

    if (b > a) {
        // The last vertex at or before b.
        const double sommet = b - Nouvelle_position_courante_Lambda(b, pas);
        return sommet < a ? -1.0 : sommet;
    }
    // The first vertex after a.
    return a + pas - Nouvelle_position_courante_Lambda(a, pas);
}

void t_Trait_Info::Dessine_Segment_Selon_Type(t_Trait_Params* sink, t_Point2D const& from, t_Point2D const& to,
                                              double distance, t_Point2D const& previous, bool last)
{
    KIV_ASSERT(sink != nullptr);
    switch (static_cast<std::int32_t>(Type)) {
    case e_Trait_Plein:
        sink->Dessine_Trait_Simple(from, to);
        return;
    case e_Trait_Discontinu:
        Dessine_Segment_Discontinu_Simple(sink, from, to, distance);
        return;
    case e_Trait_Mixte:
        Dessine_Segment_Discontinu_Double(sink, from, to, distance);
        return;
    case e_Trait_Double_Discontinu:
        Dessine_Deux_Segment_Discontinus_Simple(sink, from, to, distance);
        return;
    case e_Trait_Zigzag:
    case e_Trait_Sinusoidal:
        Dessine_Segment_Sinusoidal(sink, from, to, distance, previous, last);
        return;
    default:
        // A stored type is not checked when it is read.
        KIV_THROW(KivSystem::FatalError(texteTypeInvalide()));
    }
}

void t_Trait_Info::Dessine_Segment_Discontinu_Simple(t_Trait_Params* sink, t_Point2D const& from, t_Point2D const& to,
                                                     double distance)
{
    KIV_ASSERT(sink != nullptr);
    if (styleDegenere({Reel_1, Reel_3}, {Reel_1, Reel_3}, from, to)) {
        sink->Dessine_Trait_Simple(from, to);
        return;
    }
    dessineDiscontinu(sink, from, to, distance, {{Reel_1, true}, {Reel_1 + Reel_3, false}}, false, 0.0);
}

void t_Trait_Info::Dessine_Segment_Discontinu_Double(t_Trait_Params* sink, t_Point2D const& from, t_Point2D const& to,
                                                     double distance)
{
    KIV_ASSERT(sink != nullptr);
    const double court = 0.25 * Reel_1;
    if (styleDegenere({Reel_1, Reel_3}, {Reel_1, court, Reel_3}, from, to)) {
        sink->Dessine_Trait_Simple(from, to);
        return;
    }
    dessineDiscontinu(sink, from, to, distance,
                      {{Reel_1, true},
                       {Reel_1 + Reel_3, false},
                       {Reel_1 + Reel_3 + court, true},
                       {1.25 * Reel_1 + 2.0 * Reel_3, false}},
                      false, 0.0);
}

void t_Trait_Info::Dessine_Deux_Segment_Discontinus_Simple(t_Trait_Params* sink, t_Point2D const& from,
                                                           t_Point2D const& to, double distance)
{
    KIV_ASSERT(sink != nullptr);
    if (styleDegenere({Reel_1, Reel_2, Reel_3}, {Reel_1, Reel_3}, from, to)) {
        sink->Dessine_Trait_Simple(from, to);
        return;
    }
    dessineDiscontinu(sink, from, to, distance, {{Reel_1, true}, {Reel_1 + Reel_3, false}}, true, Reel_2);
}

void t_Trait_Info::Dessine_Segment_Sinusoidal(t_Trait_Params* sink, t_Point2D const& from, t_Point2D const& to,
                                              double distance, t_Point2D const& previous, bool last)
{
    KIV_ASSERT(sink != nullptr);
    const double pasSommet = Type == e_Trait_Zigzag ? Reel_1 / 2.0 : Reel_1 / 16.0;
    if (styleDegenere({Reel_1, Reel_2}, {pasSommet}, from, to)) {
        sink->Dessine_Trait_Simple(from, to);
        return;
    }

    const double longueurOnde = Reel_1;
    const double amplitude = Reel_2 / 2.0;
    auto ecart = [&](double x) {
        return amplitude * std::cos(kDeuxPi * Nouvelle_position_courante_Lambda(x, longueurOnde) / longueurOnde);
    };

    const double fin = distance + t_Point2D::Distance(from, to);
    // A vertex at distance 0 counts as none.
    const double dernierSommet = Avoir_Distance_Sommet_Adjacent(distance, fin);
    const bool avecSommet = dernierSommet > 0.0;
    if (!avecSommet && !last)
        return;

    const t_Point2D direction = (to - from).Normalise();
    const t_Point2D normale = direction.Avoir_Vecteur_Perpendiculaire();
    t_Point2D plume = from + ecart(distance) * normale;
    if (previous != t_Point2D::Point2D_Nul) {
        // The pen starts at the last vertex of the segment before, rebuilt from its
        // direction, so that its tail is drawn here.
        const t_Point2D t = previous.Normalise();
        const t_Point2D m = t.Avoir_Vecteur_Perpendiculaire();
        double u = Avoir_Distance_Sommet_Adjacent(0.0, distance);
        // Short of the first vertex step the last vertex is the one at 0, but the
        // phase of d may round one ulp above d, and the search then answers "none"
        // (-1), which is no distance to start from.
        if (u < 0.0 && distance > 0.0)
            u = 0.0;
        plume = from + (u - distance) * t + ecart(u) * m;
    }

    if (avecSommet) {
        const double limite = dernierSommet + kToleranceTrait;
        double v = Avoir_Distance_Sommet_Adjacent(distance, 0.0);
        for (long tour = 0; tour < kNbPasMax && v < limite; ++tour) {
            const t_Point2D sommet = from + (v - distance) * direction + ecart(v) * normale;
            sink->Dessine_Trait_Simple(plume, sommet);
            plume = sommet;
            const double suivant = Avoir_Distance_Sommet_Adjacent(v, 0.0);
            // A negative step, or one below the precision of the distance, would
            // never reach the limit.
            if (!(suivant > v))
                break;
            v = suivant;
        }
    }

    if (last) {
        double e = 0.0;
        if (Type == e_Trait_Zigzag) {
            // The triangle wave through the vertices.
            const double phase = Nouvelle_position_courante_Lambda(fin, longueurOnde);
            const double demi = longueurOnde / 2.0;
            const double pente = Reel_2 / demi;
            e = phase < demi - kToleranceTrait ? amplitude - pente * phase : -amplitude + pente * (phase - demi);
        } else {
            e = ecart(fin);
        }
        sink->Dessine_Trait_Simple(plume, to + e * normale);
    }
}

bool& t_Options_Traits::Get_Membre_Selon_Type_Trait(e_Type_Trait type)
{
    switch (static_cast<std::int32_t>(type)) {
    case e_Trait_Discontinu:
        return Trait_Discontinu;
    case e_Trait_Mixte:
        return Trait_Mixte;
    case e_Trait_Double_Discontinu:
        return Trait_Double_Discontinu;
    case e_Trait_Zigzag:
        return Trait_Zigzag;
    case e_Trait_Sinusoidal:
        return Trait_Sinusoidal;
    default:
        return Trait_Plein;
    }
}

bool t_Options_Traits::Type_Trait_Actif(e_Type_Trait type) const
{
    return const_cast<t_Options_Traits*>(this)->Get_Membre_Selon_Type_Trait(type);
}

void t_Options_Traits::Active_Type_Trait(e_Type_Trait type)
{
    Get_Membre_Selon_Type_Trait(type) = true;
}

namespace {

constexpr e_Type_Trait kTypesTrait[] = {e_Trait_Plein,  e_Trait_Discontinu, e_Trait_Mixte,
                                        e_Trait_Double_Discontinu, e_Trait_Zigzag, e_Trait_Sinusoidal};

} // namespace

QDataStream& operator<<(QDataStream& stream, t_Options_Traits const& options)
{
    for (e_Type_Trait type : kTypesTrait)
        stream << options.Type_Trait_Actif(type);
    return stream;
}

QDataStream& operator>>(QDataStream& stream, t_Options_Traits& options)
{
    // Qt's one-byte bools, not the two-byte booleans of the marker records.
    t_Options_Traits lues;
    for (e_Type_Trait type : kTypesTrait)
        stream >> lues.Get_Membre_Selon_Type_Trait(type);
    if (stream.status() == QDataStream::Ok)
        options = lues;
    return stream;
}

t_Trait_Params::~t_Trait_Params() = default;

t_Point2D t_Trait_Params::Get_Translation() const
{
    return t_Point2D::Point2D_Nul;
}

e_Type_Preference t_Trait_Params::Get_Preference_Output() const
{
    return e_Preference_Affichage;
}

t_Point2D t_Trait_Params::Avoir_Coordonnes_Gradees(t_Point_KIV const& point) const
{
    return t_Point2D(point.x, point.y);
}
