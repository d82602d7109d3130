#ifndef LISTWARDEN_DISPLAY_IMAGES_H
#define LISTWARDEN_DISPLAY_IMAGES_H

/* The nine images of the info and dialog windows, in the platform's image record form. */

#include "platform/rcv_api.h"

extern const RcvImage _infoGd;   /* 540 x 360, 32-bit: window background */
extern const RcvImage _selectGd; /* 100 x 25: highlighted button */
extern const RcvImage _playGd;   /* 39 x 20: key hint, accept */
extern const RcvImage _nextGd;   /* 23 x 20: key hint, skip */
extern const RcvImage _exitGd;   /* 39 x 20: key hint, cancel */
extern const RcvImage _redGd;    /* 18 x 18: key hint, mode (red key) */
extern const RcvImage _cryptGd;  /* 22 x 22: scrambled mark */
extern const RcvImage _upGd;     /* 15 x 10: arrow up */
extern const RcvImage _downGd;   /* 15 x 10: arrow down */

#endif
