#pragma once

// The records of a text's path and of text lists inside the marker file. A path is
// a count and, per element, a kind (0 point, 1 curve) and its graded point records;
// a curve stores its identifier, control point and eight inner points, its ends being
// the elements around it. The text's own record (CDbTextObject::write and read) is
// written beside these.

#include <QList>

class QDataStream;
class t_Objet_KIV;
template <class T>
class t_NIntListe_Indicee;

namespace KivSystem {

// FatalError "Unexpected Data" for an element that is neither a point nor a curve.
void writePath(QDataStream& stream, int version, QList<t_Objet_KIV*> const& path);
// New objects owned by the caller.
QList<t_Objet_KIV*> readPath(QDataStream& stream, int version);
void skipPath(QDataStream& stream, int version);
// Into a list that already holds at least the stored count of entries.
void readTextList(QDataStream& stream, short version, t_NIntListe_Indicee<void*>* list);
// A new list of the stored count; a negative count reads nothing more.
void readAndCreateTextList(QDataStream& stream, short version, t_NIntListe_Indicee<void*>** list);

} // namespace KivSystem
