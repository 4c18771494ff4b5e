#pragma once

// The checks of a group's mirror. A rule that fails throws the nested exception;
// Valider_Coherence_Du_Miroir catches it and answers false.

class Groupe_Objet;
class t_Objet_KIV;
template <class T>
class t_NIntListe;

class t_Validateur_Miroir
{
public:
    class Exception
    {
    };

    // True when the group has no mirror or its mirror passes every rule.
    static bool Valider_Coherence_Du_Miroir(Groupe_Objet* groupe);
    // Fails when an identifier occurs twice in the pairs.
    static void Valider_IDs_Liason_Miroir(Groupe_Objet* groupe);
    // Fails when paired points differ in vector type or their grading is not mirrored.
    static void Valider_Type_Et_Gradation_Vecteurs_Miroir(Groupe_Objet* groupe);
};

// The objects that the piece mirroring reflects; the caller does not own them.
t_NIntListe<t_Objet_KIV*> Avoir_Enfants_Reflexibles_De(Groupe_Objet const& groupe);
