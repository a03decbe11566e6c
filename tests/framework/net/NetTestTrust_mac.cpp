// The Mac form's TLS trusts the certificates of SSL_CERT_FILE, which the launcher points at
// the run's test authority: nothing to do here.
#include "NetTestSupport.h"

namespace nettest {
void trustTestAuthority(bool) {}
} // namespace nettest
