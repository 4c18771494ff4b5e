#pragma once

// Pairs of identical pieces, and the warning about pieces of variable size.

#include <QString>
#include <QVector>

#include <cstdint>

class Gabarit_Objet;

namespace KivSystem {

class CDbPieceObject;

// A pair of pieces with a pattern outline and a coefficient; all zero when built. A
// null side means the other piece has no partner.
struct Deux_Pieces
{
    CDbPieceObject* Premiere = nullptr;
    CDbPieceObject* Seconde = nullptr;
    Gabarit_Objet* Gabarit = nullptr;
    double Coefficient = 0.0;
};

enum e_Init_Caract_Port : std::int32_t {
    e_Init_Caract_Port_Defaut = 0
};

enum e_Type_Alerte_Taille_Variable : std::int32_t {
    e_Alerte_Taille_Variable_Defaut = 0
};

// Text characteristics of the current port; nothing to do on this platform.
class t_Caract_Text
{
public:
    explicit t_Caract_Text(e_Init_Caract_Port init) { static_cast<void>(init); }

    void Init_Selon_Port_Courant() {}
    void Applique_A_Port_Courant() {}
};

bool Deux_Pieces_Sont_Identiques(QVector<Deux_Pieces> const& pairs, CDbPieceObject* a, CDbPieceObject* b);
// Shows the text; the short and the kind are not used.
void Afficher_Avertissement_Taille_Variable(QString text, short value, e_Type_Alerte_Taille_Variable kind);

} // namespace KivSystem
