// The update information the server sends, read as the updater reads it.
#include "tests/fuzz/FuzzSupport.h"

#include "updater/kivupdater/AutoUpdate.h"


using namespace KivSystem;

namespace {

// Parses the raw input as one whole document, with no selector byte, starting from seeds that
// cover plain attributes, a namespace prefix, an entity and nested elements.
QList<QByteArray> seeds()
{
    return {"<?xml version=\"1.0\"?>\n<patch buildno=\"230102\" name=\"kivfoo.deb\" size=\"200000\"/>\n",
            "<u:patch xmlns:u=\"urn:kiv\" buildno=\"2\" name=\"a.deb\" size=\"5\" sha256=\"00ff\"><x/></u:patch>",
            "<!DOCTYPE patch [<!ENTITY e \"v\">]><patch buildno=\"&e;\" name=\"n\" size=\"many\"/>",
            "<patch><a><b><c/></b></a></patch>"};
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    return KivFuzz::start(argc, argv, seeds);
}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    // Created anew for each input, so nothing parsed earlier carries over; the results are
    // dropped, since only the parsing itself is exercised.
    PatchInfo info;
    QString message;
    int line = 0;
    int column = 0;
    readPatchInfo(KivFuzz::bytes(data, size), &info, &message, &line, &column);
    return 0;
}
