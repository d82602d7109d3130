#ifndef LISTWARDEN_CORE_PLUGIN_STATE_H
#define LISTWARDEN_CORE_PLUGIN_STATE_H

/* The receiver loads the plug-in once per process and never calls this. A host that starts one
   emulated receiver after another in the same process calls it between them, so nothing the
   earlier receiver left (its FirmwareQMX.dat image, cached model values, folder results,
   settings, walk and window state) reaches the next one. Memory the earlier receiver gave is
   forgotten, not freed: it was the receiver's. */
void ListwardenResetState(void);

#endif
