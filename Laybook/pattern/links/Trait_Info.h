#pragma once

// The line style of a link and the drawing sink every style ends in. The style
// proper is the line type and its three reals; the other four fields are the
// running state that the line-pattern trees write so that a dash, a zigzag or a
// sinusoid goes on without a jump from one link of a chain to the next. Drawing
// reads them and never changes them.

#include "Laybook/geo/Point2D.h"
#include "Laybook/pattern/links/Type_Preference.h"

#include <cstdint>

class QDataStream;
class t_Point_KIV;
class t_Trait_Params;

// Stored as int16 in the record, which does not check the value: drawing refuses
// anything outside 0 to 5.
enum e_Type_Trait : std::int32_t {
    e_Trait_Plein = 0,
    // First real: dash; third real: gap.
    e_Trait_Discontinu = 1,
    // Long dash (first real), gap (third), short dash a quarter of the long one, gap.
    e_Trait_Mixte = 2,
    // Two dashed lines the second real apart, dashes side by side.
    e_Trait_Double_Discontinu = 3,
    // First real: wavelength; second real: peak-to-peak height.
    e_Trait_Zigzag = 4,
    e_Trait_Sinusoidal = 5
};

class t_Trait_Info
{
public:
    t_Trait_Info() = default;
    // Copying a style copies every field, running state included, as
    // Copier_Trait_Info does.
    t_Trait_Info(t_Trait_Info const&) = default;
    t_Trait_Info& operator=(t_Trait_Info const&) = default;

    // Type and the three reals; the running state is left as it is.
    void Set_Propriete_Graphique(e_Type_Trait type, double reel_1, double reel_2, double reel_3);
    // FatalError "Get property fail." for a missing pointer.
    void Get_Propriete_Graphique(e_Type_Trait* type, double* reel_1, double* reel_2, double* reel_3);
    void Initialiser_Propriete_Graphique();
    void Copier_Proprietes_Graphiques(t_Trait_Info const& source);
    void Copier_Trait_Info(t_Trait_Info const& source);

    // 26 bytes: int16 type and the three reals as doubles. Reading leaves the
    // running state alone.
    void write(QDataStream& stream) const;
    void read(QDataStream& stream);
    static void skip(QDataStream& stream);

    // The vertex of a zigzag (step: wavelength / 2) or sinusoid (wavelength / 16)
    // from a towards b; -1 for the other types.
    double Avoir_Distance_Sommet_Adjacent(double a, double b);

    // Draws one straight segment in the style, the pattern standing at `distance`
    // at `from`. FatalError "Invalid segment type." for a type outside 0 to 5. A
    // style with a real it uses that is not finite, or whose smallest dash, gap or
    // vertex step would take more than 1,000,000 steps on the segment, is drawn as
    // one plain stroke; the stored values stay as they are.
    void Dessine_Segment_Selon_Type(t_Trait_Params* sink, t_Point2D const& from, t_Point2D const& to,
                                    double distance, t_Point2D const& previous, bool last);
    void Dessine_Segment_Discontinu_Simple(t_Trait_Params* sink, t_Point2D const& from, t_Point2D const& to,
                                           double distance);
    void Dessine_Segment_Discontinu_Double(t_Trait_Params* sink, t_Point2D const& from, t_Point2D const& to,
                                           double distance);
    void Dessine_Deux_Segment_Discontinus_Simple(t_Trait_Params* sink, t_Point2D const& from,
                                                 t_Point2D const& to, double distance);
    void Dessine_Segment_Sinusoidal(t_Trait_Params* sink, t_Point2D const& from, t_Point2D const& to,
                                    double distance, t_Point2D const& previous, bool last);

    // The style proper; the meaning of each real depends on the type.
    double Reel_1 = 0.0;
    double Reel_2 = 0.0;
    double Reel_3 = 0.0;
    // 0: travelled from the link's first end to its second; 1: the other way.
    std::int32_t Sens = 0;
    // Distance along the pattern already run when the link starts.
    double Distance_Depart = 0.0;
    // Direction of travel at the end of the link before; null when none.
    t_Point2D Direction_Precedente;
    // No link continues this one: the last wave is drawn up to the end point.
    bool Est_Fin = false;
    e_Type_Trait Type = e_Trait_Plein;
};

// One flag per line type, in type order; the display, print and plot preferences
// embed it.
struct t_Options_Traits
{
    // A type outside 0 to 5 gives the flag of type 0.
    bool& Get_Membre_Selon_Type_Trait(e_Type_Trait type);
    bool Type_Trait_Actif(e_Type_Trait type) const;
    void Active_Type_Trait(e_Type_Trait type);

    bool Trait_Plein = false;
    bool Trait_Discontinu = false;
    bool Trait_Mixte = false;
    bool Trait_Double_Discontinu = false;
    bool Trait_Zigzag = false;
    bool Trait_Sinusoidal = false;
};

// Six bytes, one bool per type in type order.
QDataStream& operator<<(QDataStream& stream, t_Options_Traits const& options);
QDataStream& operator>>(QDataStream& stream, t_Options_Traits& options);

// Where every line style ends: straight strokes. The screen sink and the plot sink
// of the marker layer derive from it.
class t_Trait_Params
{
public:
    virtual ~t_Trait_Params();

    // Added to every drawn point; the base adds nothing.
    virtual t_Point2D Get_Translation() const;
    // Whose line-type flags decide which links this sink draws; the base answers
    // the display preferences.
    virtual e_Type_Preference Get_Preference_Output() const;
    virtual void Dessine_Trait_Simple(t_Point2D const& from, t_Point2D const& to) = 0;
    // Where a graded point is drawn; the base answers its base position.
    virtual t_Point2D Avoir_Coordonnes_Gradees(t_Point_KIV const& point) const;

protected:
    t_Trait_Params() = default;
    t_Trait_Params(t_Trait_Params const&) = default;
    t_Trait_Params& operator=(t_Trait_Params const&) = default;
};

// The base of the screen sink; still abstract.
class t_Trait_Params_Ecran : public t_Trait_Params
{
protected:
    t_Trait_Params_Ecran() = default;
};
