#pragma once

// Tagged sections: the optional, named extensions at the end of a record. An older
// reader skips what it does not know; an object keeps the sections it did not
// recognise and writes them back unchanged, so data added by a newer program
// survives a round trip through an older one.
//
// A section is a header of three int32 (tag, payload length, payload length + 12)
// followed by the payload; a run of sections ends with the end record (tag
// 0xBC209E4C, length 0, no payload). The tag of a named section is the CRC-32 of
// the name's bytes.

#include <QByteArray>
#include <QMap>

#include <boost/function.hpp>

#include <string>

class QDataStream;

namespace KivSystem {

// Reads or writes one section's payload on a stream of its own.
using SectionHandler = boost::function<void(QDataStream&)>;

// Names of the sections other records use.
inline constexpr char kSection_PlotOptions[] = "General Plot Options";
inline constexpr char kSection_InsideNotch[] = "User Notch Info";
inline constexpr char kSection_AutoGrade[] = "Gradation Automatique";

constexpr unsigned int kSectionEndTag = 0xBC209E4Cu;

// The kept sections in ascending tag order, then the end record.
//
// A run never opens with an empty payload, which a reader would take for "no
// sections": the empty ones follow the first section that has a payload, and are
// left out when none has.
void writeSections(QDataStream& stream, QMap<unsigned int, QByteArray> const& kept);
// One section per writer, in ascending order of the names' bytes, each payload
// written into a buffer stream of the outer stream's byte order; then the kept
// sections; then the end record, with empty payloads placed as above. An empty
// writer throws boost::bad_function_call.
void writeSections(QDataStream& stream, QMap<std::string, SectionHandler> const& writers,
                   QMap<unsigned int, QByteArray> const& kept);

// Reads up to the end record and hands each section whose tag has a reader to it,
// on a stream bounded to the payload; the outer stream always goes on after the
// whole payload. Every other section comes back by tag (a later one replaces an
// earlier one of the same tag).
//
// A first header whose payload lies outside 1..999,998 bytes, or that is the end
// record, means the record holds no sections: only its 12 bytes are consumed. A
// payload longer than the bytes left, or a later negative one, marks the stream
// ReadCorruptData and ends the loop with nothing of that section kept.
QMap<unsigned int, QByteArray> readSections(QDataStream& stream, QMap<unsigned int, SectionHandler> const& readers);
QMap<unsigned int, QByteArray> readSections(QDataStream& stream, QMap<std::string, SectionHandler> const& readers);

// Passes over sections up to and including the end record.
void skipSections(QDataStream& stream);

} // namespace KivSystem
