#pragma once

#include "Laybook/support/RGBColor.h"

#include <QtGlobal>

QT_BEGIN_NAMESPACE
class QDataStream;
QT_END_NAMESPACE

// A colour of the pattern layer: three single-precision components that hold
// either red, green, blue or hue, lightness, saturation (hue as a fraction of the
// full turn), a fourth component carried along untouched, and the model flag.
//
// The model is a matter of representation, not of value: the operations that
// only read a colour (comparison, conversion to RGBColor, distance, writing) bring
// it to RGB in place first. The fields are therefore mutable, and a colour must
// not be read from two threads at once.
class t_Couleur
{
public:
    // The three components are the single-precision value with the bits 3F29FFAA.
    constexpr t_Couleur()
        : Rouge_Ou_Teinte(k_Composante_Defaut)
        , Vert_Ou_Luminosite(k_Composante_Defaut)
        , Bleu_Ou_Saturation(k_Composante_Defaut)
        , Alpha(1.0f)
        , Est_RGB(true)
    {
    }

    constexpr t_Couleur(float rouge_ou_teinte, float vert_ou_luminosite, float bleu_ou_saturation,
                        float alpha, bool rgb)
        : Rouge_Ou_Teinte(rouge_ou_teinte)
        , Vert_Ou_Luminosite(vert_ou_luminosite)
        , Bleu_Ou_Saturation(bleu_ou_saturation)
        , Alpha(alpha)
        , Est_RGB(rgb)
    {
    }

    // Each channel over 65535, in the RGB model.
    t_Couleur(RGBColor const& couleur, float alpha);

    constexpr t_Couleur(t_Couleur const&) = default;
    t_Couleur& operator=(t_Couleur const&) = default;

    // RGB: the three channels are scaled; HLS: only the lightness. The results are
    // clamped to [0, 1], the only place where components are clamped.
    t_Couleur& Appliquer_Coefficient(double k);

    // Change of model in place; nothing when the colour is already in the target model.
    t_Couleur const& Rgb_Vers_Hls() const;
    t_Couleur const& Hls_Vers_Rgb() const;

    // Each channel times 65535, truncated. A component outside [0, 1] wraps modulo 65536.
    operator RGBColor() const;

    // RGB: each channel mirrored in [0, 1]; HLS: the hue half a turn away.
    t_Couleur avoirCouleurComplementaire() const;

    // Euclidean distance of the two RGB triples.
    double avoirFacteurDifference(t_Couleur const& autre) const;

    // Record of 16 bytes: red, green, blue and the fourth component as float32,
    // always in the RGB model. The stream must be at format version 11 (Qt 4.5),
    // where a float takes four bytes. The stream's status is left for the caller.
    void write(QDataStream& flot) const;
    static t_Couleur read(QDataStream& flot);
    static void skip(QDataStream& flot);

    static t_Couleur const s_noir;
    static t_Couleur const s_blanc;

    mutable float Rouge_Ou_Teinte;
    mutable float Vert_Ou_Luminosite;
    mutable float Bleu_Ou_Saturation;
    mutable float Alpha;
    mutable bool Est_RGB;

private:
    // 0.6640574, written in hexadecimal so that the bits are exact: 3F29FFAA.
    static constexpr float k_Composante_Defaut = 0x1.53FF54p-1f;
};

// Both colours are brought to RGB in place, then the four components compared exactly.
bool operator==(t_Couleur const& a, t_Couleur const& b);
bool operator!=(t_Couleur const& a, t_Couleur const& b);
