/* kxsupport: the small support layer the lexer stands on: allocation that never returns
 * without memory, a growable text buffer, and the client encodings with their character
 * lengths. Usable from C11 and C++. */
#ifndef KXSUPPORT_KXSUPPORT_H
#define KXSUPPORT_KXSUPPORT_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Allocation ---------------------------------------------------------------------------
 * These never return without memory: on exhaustion they write one line to standard error and
 * end the process. Release every block with the standard free. */
void *cw_malloc(size_t size);      /* size bytes, uninitialised; 0 gives a block of its own */
void *cw_malloc0(size_t size);     /* size bytes, zero-filled */
char *cw_strdup(const char *text); /* a copy of the NUL-terminated text, which must not be NULL */

/* ---- Growable text buffer -----------------------------------------------------------------
 * data is always NUL-terminated (data[len] == 0) and may hold NUL bytes before len. Appends
 * grow it and never fail (exhaustion ends the process as above); a NULL buffer is an error. */
typedef struct KXExpBufferData {
    char *data;    /* the text, NUL-terminated; owned by the buffer */
    size_t len;    /* bytes of text, not counting the terminating NUL */
    size_t maxlen; /* bytes allocated for data */
} KXExpBufferData;

typedef KXExpBufferData *KXExpBuffer; /* what every function below takes */

KXExpBuffer createKXExpBuffer(void);         /* a new, empty buffer the caller owns */
void destroyKXExpBuffer(KXExpBuffer buffer); /* releases a buffer made by create; NULL: nothing */
void initKXExpBuffer(KXExpBuffer buffer);    /* makes a caller-owned record empty, with storage */
void termKXExpBuffer(KXExpBuffer buffer);    /* releases the data of an init'ed record */
void resetKXExpBuffer(KXExpBuffer buffer);   /* empties the text, keeps the storage */
void appendKXExpBufferChar(KXExpBuffer buffer, char byte); /* appends one byte, NUL included */
/* Appends count bytes, any values; bytes stay the caller's. */
void appendBinaryKXExpBuffer(KXExpBuffer buffer, const char *bytes, size_t count);
void appendKXExpBufferStr(KXExpBuffer buffer, const char *text); /* appends text up to its NUL */

/* ---- Client encodings ---------------------------------------------------------------------
 * Our own numbering. An encoding is "safe" when no byte of a multibyte character can be taken
 * for an ASCII byte; only the unsafe ones make the lexer mask continuation bytes. */
enum cw_encoding {
    CW_ENC_ASCII = 0,    /* 7-bit ASCII; any byte is one character */
    CW_ENC_UTF8 = 1,     /* UTF-8 */
    CW_ENC_LATIN1 = 2,   /* ISO-8859-1 */
    CW_ENC_LATIN2 = 3,   /* ISO-8859-2 */
    CW_ENC_LATIN9 = 4,   /* ISO-8859-15 */
    CW_ENC_WIN1250 = 5,  /* Windows Central European */
    CW_ENC_WIN1251 = 6,  /* Windows Cyrillic */
    CW_ENC_WIN1252 = 7,  /* Windows Western European */
    CW_ENC_KOI8R = 8,    /* KOI8-R Cyrillic */
    CW_ENC_EUC_JP = 9,   /* Extended Unix Code, Japanese */
    CW_ENC_EUC_CN = 10,  /* Extended Unix Code, Simplified Chinese */
    CW_ENC_EUC_KR = 11,  /* Extended Unix Code, Korean */
    CW_ENC_EUC_TW = 12,  /* Extended Unix Code, Traditional Chinese */
    CW_ENC_SJIS = 13,    /* Shift JIS: trail bytes 0x40-0x7E overlap ASCII (unsafe) */
    CW_ENC_BIG5 = 14,    /* Big5: trail bytes 0x40-0x7E overlap ASCII (unsafe) */
    CW_ENC_GBK = 15,     /* GBK: trail bytes 0x40-0x7E overlap ASCII (unsafe) */
    CW_ENC_UHC = 16,     /* Unified Hangul Code: trail bytes overlap ASCII letters (unsafe) */
    CW_ENC_GB18030 = 17, /* GB18030: 2 or 4 bytes, trail bytes overlap ASCII (unsafe) */
    CW_ENC_JOHAB = 18,   /* Johab Korean: trail bytes overlap ASCII (unsafe) */
    CW_ENC_COUNT = 19    /* number of encodings; not an encoding */
};

/* The number of an encoding name: case is ignored, and so are '-' and '_' (so "utf-8",
 * "UTF8" and "Utf_8" are one name). Aliases: UTF-8, ISO-8859-1, Shift_JIS and the like.
 * -1 when the name is unknown. */
int cw_encoding_id(const char *name);

/* The canonical name of an encoding number, or NULL when the number is unknown. */
const char *cw_encoding_name(int encoding);

/* Non-zero when text in the encoding can be scanned byte by byte (no byte of a multibyte
 * character looks like ASCII). Unknown numbers are not safe. */
int cw_valid_server_encoding_id(int encoding);

/* The length in bytes of the character that begins at text, by the encoding's definition;
 * reads text[0] and, for GB18030 only, text[1]. Unknown numbers: 1. A result is never 0. */
int KXmblen(const char *text, int encoding);

#ifdef __cplusplus
}
#endif

#endif /* KXSUPPORT_KXSUPPORT_H */
