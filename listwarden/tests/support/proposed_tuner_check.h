#ifndef LISTWARDEN_TESTS_SUPPORT_PROPOSED_TUNER_CHECK_H
#define LISTWARDEN_TESTS_SUPPORT_PROPOSED_TUNER_CHECK_H

// A form of the tuner-list check and match that reads only each service's satellite and tuner
// bits, and each satellite once: measured here beside the plug-in's own form, as a proposal for it.

namespace listwarden::bench {

int ProposedVerifyChannelList();
void ProposedModifyChannellist();

}  // namespace listwarden::bench

#endif
