#ifndef LISTWARDEN_UPDATE_LEARN_UPLOAD_H
#define LISTWARDEN_UPDATE_LEARN_UPLOAD_H

/* Writes the export record of the two services picked on the learn pages, posts it hex-encoded to
   the channel service and reads its answer. Gives the result screen: INFO_UPLOAD_FAILED, _NEW or _KNOWN. */
int ExportAndUpload(void);

/* Builds the form body "add=<hex>&t=..&sid=..&pmid=..&pcid=.." into query (size bytes).
   Gives 1, or 0 when it would not fit. */
int BuildUploadQuery(char* query, unsigned size, const unsigned char* record, unsigned length, unsigned type,
                     unsigned serviceId, unsigned pmtPid, unsigned pcrPid);

#endif
