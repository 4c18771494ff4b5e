#include "Laybook/pattern/grading/Gradation.h"

std::vector<t_Couleur> t_Gradation::s_Pref_Couleurs;
bool t_Gradation::s_Affichage_Couleurs_Preference = true;

QString Pref_New_Label[5];
