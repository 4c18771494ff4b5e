#pragma once

#include <boost/shared_ptr.hpp>

namespace KivSystem {

// The marker document lives in libLaybook; the framework only holds it.
class Document;
typedef boost::shared_ptr<Document> DocumentPtr;

} // namespace KivSystem
