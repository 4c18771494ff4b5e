#pragma once

// Piece information of a group as whole sets, and the piece-information text.

#include <QList>
#include <QString>

class Groupe_Objet;
class t_Gradation;

// Rotation allowed, flip about X, flip about Y, fine rotation, pair following,
// double flip about X, rotation step; down the template chain too.
void Set_Piece_Info_Marker(Groupe_Objet* groupe, bool rotation, bool symetrie_x, bool symetrie_y,
                           bool rotation_fine, bool suivi_du_double, bool double_sym_x, short pas_rotation);
void Get_Piece_Info_Marker(Groupe_Objet const* groupe, bool* rotation, bool* symetrie_x, bool* symetrie_y,
                           bool* rotation_fine, bool* suivi_du_double, bool* double_sym_x, short* pas_rotation);
void Set_Piece_Info_Gestion(Groupe_Objet* groupe, t_Gradation const* nid, QString style, QString info_0,
                            QString info_1, QString info_2, QString info_3, QString info_4, QString info_5,
                            QString info_6, short quantite, bool unique, bool drapeau_1, bool drapeau_2);
void Get_Piece_Info_Gestion(Groupe_Objet const* groupe, QString& info_0, QString& info_1, QString& info_2,
                            QString& info_3, QString& info_4, QString& info_5, QString& info_6, short* quantite,
                            bool* unique);
// Mode 1 every size of the nest (the list comes back filled), 2 the listed sizes,
// 3 the one size given.
void Gr_Ajuster_TEXT_Piece_Info(Groupe_Objet* groupe, t_Gradation const* nid, short mode, QList<int>& grandeurs,
                                short grandeur, QString style, QString autre, short inutile);
