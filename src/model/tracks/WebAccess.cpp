#include "model/tracks/WebAccess.h"

#include "platform/ProgramModules.h"

#include <QTimer>

using namespace Qt::StringLiterals;

namespace {
struct Module
{
    OrlenbyWebSession session = nullptr;
    OrlenbyWebGet get = nullptr;
    QString problem;
};

// Loaded once, on the first request; it stays loaded.
const Module &module()
{
    static const Module loaded = [] {
        Module m;
        m.session = reinterpret_cast<OrlenbyWebSession>(
            ProgramModules::function(u"orlenby-network"_s, "orlenby_web_session", &m.problem));
        if (m.session)
            m.get = reinterpret_cast<OrlenbyWebGet>(
                ProgramModules::function(u"orlenby-network"_s, "orlenby_web_get", &m.problem));
        return m;
    }();
    return loaded;
}
} // namespace

WebAccess::WebAccess(QObject *parent) : QObject(parent) {}

WebAccess::~WebAccess() = default;

void WebAccess::get(const Hop &hop, Done done)
{
    const Module &m = module();
    if (!m.get) {
        // Said as an unreachable server is, and later, as every answer comes.
        QTimer::singleShot(0, this, [hop, done, why = m.problem] {
            Answer answer;
            answer.failure = hop.service + u" could not be reached: "_s + why;
            done(answer);
        });
        return;
    }
    if (!mSession)
        mSession = m.session(this);
    m.get(mSession, &hop, &done);
}
