/*
 * Maps each status code the simulated library returns to a fixed line of text: the code's name,
 * then what it means in this library. Callers get a pointer to a string literal or, for any other
 * code, nullptr.
 */
#include "library/StatusText.h"

namespace tavrel::sim {

const char* StatusText(ViStatus status) {
  switch (status) {
    // Each text is a string literal with static storage, so the returned pointer stays valid for
    // the whole run and must not be freed.
    case VI_SUCCESS: return "VI_SUCCESS: Operation completed successfully.";
    case VI_SUCCESS_EVENT_DIS: return "VI_SUCCESS_EVENT_DIS: The event was already disabled.";
    case VI_SUCCESS_QUEUE_EMPTY: return "VI_SUCCESS_QUEUE_EMPTY: The event queue was empty.";
    // The two read successes differ in why the read stopped: at the termination character, or
    // because the caller's buffer was full.
    case VI_SUCCESS_TERM_CHAR: return "VI_SUCCESS_TERM_CHAR: The read ended at the termination character.";
    case VI_SUCCESS_MAX_CNT: return "VI_SUCCESS_MAX_CNT: The read filled the buffer before the message ended.";
    case VI_SUCCESS_NESTED_SHARED: return "VI_SUCCESS_NESTED_SHARED: The shared lock was nested.";
    case VI_SUCCESS_NESTED_EXCLUSIVE: return "VI_SUCCESS_NESTED_EXCLUSIVE: The exclusive lock was nested.";
    case VI_WARN_NULL_OBJECT: return "VI_WARN_NULL_OBJECT: The object reference is VI_NULL.";
    case VI_WARN_UNKNOWN_STATUS: return "VI_WARN_UNKNOWN_STATUS: The status code is not known.";
    // The text names this library's own meaning, that the simulated mainframe could not be loaded,
    // rather than a general system failure.
    case VI_ERROR_SYSTEM_ERROR: return "VI_ERROR_SYSTEM_ERROR: The simulated mainframe could not be loaded.";
    case VI_ERROR_INV_OBJECT: return "VI_ERROR_INV_OBJECT: The session or object reference is invalid.";
    case VI_ERROR_RSRC_LOCKED: return "VI_ERROR_RSRC_LOCKED: The resource is locked by another session.";
    case VI_ERROR_INV_EXPR: return "VI_ERROR_INV_EXPR: The resource expression is invalid.";
    case VI_ERROR_RSRC_NFOUND: return "VI_ERROR_RSRC_NFOUND: No resource matches the expression.";
    case VI_ERROR_INV_RSRC_NAME: return "VI_ERROR_INV_RSRC_NAME: The resource name is invalid.";
    case VI_ERROR_INV_ACC_MODE: return "VI_ERROR_INV_ACC_MODE: The access mode is invalid.";
    case VI_ERROR_TMO: return "VI_ERROR_TMO: Timeout expired before the operation completed.";
    case VI_ERROR_NSUP_ATTR: return "VI_ERROR_NSUP_ATTR: The attribute is not supported by this session.";
    case VI_ERROR_NSUP_ATTR_STATE: return "VI_ERROR_NSUP_ATTR_STATE: The attribute value is not supported.";
    case VI_ERROR_ATTR_READONLY: return "VI_ERROR_ATTR_READONLY: The attribute is read-only.";
    case VI_ERROR_INV_LOCK_TYPE: return "VI_ERROR_INV_LOCK_TYPE: The lock type is invalid.";
    case VI_ERROR_IO: return "VI_ERROR_IO: An I/O error occurred during the transfer.";
    case VI_ERROR_INV_SPACE: return "VI_ERROR_INV_SPACE: The address space is invalid.";
    case VI_ERROR_INV_OFFSET: return "VI_ERROR_INV_OFFSET: The offset is invalid.";
    case VI_ERROR_NSUP_OFFSET: return "VI_ERROR_NSUP_OFFSET: The offset is not aligned for this access.";
    case VI_ERROR_NSUP_OPER: return "VI_ERROR_NSUP_OPER: The operation is not supported by this session.";
    case VI_ERROR_USER_BUF: return "VI_ERROR_USER_BUF: A buffer argument is invalid.";
    case VI_ERROR_INV_PARAMETER: return "VI_ERROR_INV_PARAMETER: A parameter is invalid.";
    case VI_ERROR_SESN_NLOCKED: return "VI_ERROR_SESN_NLOCKED: The session does not hold a lock.";
    // Codes not listed return nullptr, leaving the caller to choose its own text.
    default: return nullptr;
  }
}

}  // namespace tavrel::sim
