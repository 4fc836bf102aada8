/*
 * Declares the layout tables; these extern declarations give the const definitions external
 * linkage, and each row array's size must equal the number of rows defined.
 */
#pragma once

namespace RoccatVulcanLayoutData
{
extern const char* const FULL_ISO_ROWS[6];
extern const char* const TKL_PRO_ROWS[6];
extern const char* const MAX_JIS_ROWS[6];
extern const char* const MINI_ROWS[5];
extern const char* const MINI_ORDER;
extern const char* const PRO_VALUES;
extern const char* const V100_VALUES;
extern const char* const MAX_VALUES;
extern const char* const MAX_JIS_VALUES;
extern const char* const MAX_EXTRA_VALUES;
extern const char* const TKL_PRO_VALUES;
}
