/* The accelerometer driver's interface: its device, its one request and the record it answers
 * with. In C, so that the simulated Windows driver shares it with the program. */
#pragma once

/* The device as the driver names it, under \Device and \DosDevices. */
#define SHOCKMGR_NAME "ShockMgr"
/* The device as a program opens it. */
#define SHOCKMGR_DEVICE_PATH "\\\\.\\" SHOCKMGR_NAME

/* The one request, with no input: read the record. */
#define SHOCKMGR_READ_RECORD 0x733FC
#define SHOCKMGR_RECORD_SIZE 36

/* The two readings in the record, signed 16-bit little-endian numbers at these offsets. */
#define SHOCKMGR_VERTICAL_OFFSET 4
#define SHOCKMGR_HORIZONTAL_OFFSET 6

/* Both readings when the machine lies level. */
#define SHOCKMGR_REST_READING 640

#ifdef __cplusplus
#include <cstdint>

namespace shockmgr {

inline constexpr char kDevicePath[] = SHOCKMGR_DEVICE_PATH;
inline constexpr unsigned long kReadRecord = SHOCKMGR_READ_RECORD;
inline constexpr unsigned kRecordSize = SHOCKMGR_RECORD_SIZE;
inline constexpr int kVerticalOffset = SHOCKMGR_VERTICAL_OFFSET;
inline constexpr int kHorizontalOffset = SHOCKMGR_HORIZONTAL_OFFSET;
inline constexpr std::int32_t kRestReading = SHOCKMGR_REST_READING;

}  // namespace shockmgr
#endif
