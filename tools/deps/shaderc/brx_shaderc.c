/* Build-time HLSL compiler: turns one entry point of an HLSL file into DXBC
 * bytecode for Direct3D 11, using vkd3d-shader.
 *
 *   brx-shaderc <input.hlsl> <entry> <profile> <output.cso>
 *
 * Exits 0 on success; on failure prints the compiler's messages to stderr and
 * exits non-zero without leaving an output file behind. */

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vkd3d_shader.h>

/* vkd3d's debug channel reads its switches from this variable. */
const char *const vkd3d_dbg_env_name = "VKD3D_SHADER_DEBUG";

/* Reads a whole file into one malloc'd buffer that the caller must free; an empty file gives a 64
   KiB buffer with size 0. On any failure it returns 0 and leaves *code untouched. */
static int read_file(const char *path, struct vkd3d_shader_code *code)
{
    FILE *f;
    char *data = NULL;
    size_t size = 0, capacity = 0, n;

    if (!(f = fopen(path, "rb")))
        return 0;
    for (;;)
    {
        if (size == capacity)
        {
            char *grown;
            /* The buffer starts at 64 KiB and doubles each time it fills, so a large file needs
               only a few reallocations. */
            capacity = capacity ? capacity * 2 : 64 * 1024;
            if (!(grown = realloc(data, capacity)))
            {
                free(data);
                fclose(f);
                return 0;
            }
            data = grown;
        }
        /* fread returns 0 at end of file and on error alike, so ferror below tells the two apart. */
        if (!(n = fread(data + size, 1, capacity - size, f)))
            break;
        size += n;
    }
    if (ferror(f))
    {
        free(data);
        fclose(f);
        return 0;
    }
    fclose(f);
    code->code = data;
    code->size = size;
    return 1;
}

/* Included files are looked up next to the file that includes them, as the
 * Windows compiler does, so shader folders can be compiled from anywhere. */
struct include_entry
{
    /* data is the buffer given to vkd3d for one opened file, and dir is that file's folder with a
       trailing separator; open_include matches a parent by data to find the folder for its
       includes. */
    const void *data;
    char *dir;
};

struct include_table
{
    struct include_entry *entries;
    size_t count;
};

static char *dir_of(const char *path)
{
    /* Cuts after whichever of '/' or '\' comes last; "a/b\c.hlsl" gives "a/b\", and a bare name
       gives "". The result is malloc'd and owned by the caller. */
    const char *slash = strrchr(path, '/'), *backslash = strrchr(path, '\\');
    const char *end = slash > backslash ? slash : backslash;
    size_t len = end ? (size_t)(end - path + 1) : 0;
    char *dir = malloc(len + 1);

    if (dir)
    {
        memcpy(dir, path, len);
        dir[len] = 0;
    }
    return dir;
}

static int remember(struct include_table *table, const void *data, const char *path)
{
    struct include_entry *grown;

    /* Grows the array by one entry. If dir_of then fails, count is left unchanged, so the new slot
       is never read. */
    if (!(grown = realloc(table->entries, (table->count + 1) * sizeof(*grown))))
        return 0;
    table->entries = grown;
    if (!(grown[table->count].dir = dir_of(path)))
        return 0;
    grown[table->count].data = data;
    ++table->count;
    return 1;
}

static int is_absolute(const char *path)
{
    /* Counts a leading separator or a drive prefix such as "C:" as absolute. */
    return path[0] == '/' || path[0] == '\\' || (path[0] && path[1] == ':');
}

static int open_include(const char *filename, bool local, const char *parent_data,
        void *context, struct vkd3d_shader_code *out)
{
    struct include_table *table = context;
    const char *dir = "";
    char *path;
    size_t i;

    for (i = 0; i < table->count; ++i)
    {
        /* Finds the including file by its buffer pointer. The top-level file is registered under
           NULL in main, which is what vkd3d passes for it. */
        if (table->entries[i].data == parent_data)
            dir = table->entries[i].dir;
    }
    /* Angle-bracket includes and absolute names ignore the parent's folder. */
    if (!local || is_absolute(filename))
        dir = "";
    if (!(path = malloc(strlen(dir) + strlen(filename) + 1)))
        return VKD3D_ERROR_OUT_OF_MEMORY;
    strcpy(path, dir);
    strcat(path, filename);
    if (!read_file(path, out))
    {
        /* Fall back to the working folder, where the default handler looks. */
        if (!*dir || !read_file(filename, out))
        {
            fprintf(stderr, "brx-shaderc: cannot open include file %s\n", path);
            free(path);
            return VKD3D_ERROR_NOT_FOUND;
        }
        /* Records the name actually opened; the buffer is big enough because filename is no longer
           than dir plus filename. */
        strcpy(path, filename);
    }
    /* Registers the new buffer under its resolved path, so includes inside it resolve next to it
       in turn. */
    if (!remember(table, out->code, path))
    {
        free((void *)out->code);
        free(path);
        return VKD3D_ERROR_OUT_OF_MEMORY;
    }
    free(path);
    return VKD3D_OK;
}

static void close_include(const struct vkd3d_shader_code *code, void *context)
{
    (void)context;
    /* Frees the buffer that read_file allocated for an include. */
    free((void *)code->code);
}

int main(int argc, char **argv)
{
    struct vkd3d_shader_preprocess_info preprocess_info = {0};
    struct vkd3d_shader_hlsl_source_info hlsl_info = {0};
    struct vkd3d_shader_compile_info info = {0};
    struct vkd3d_shader_code source, output = {0};
    struct include_table includes = {0};
    char *messages = NULL;
    const char *input_path, *output_path;
    FILE *f;
    int ret, written;

    if (argc != 5)
    {
        fprintf(stderr, "usage: brx-shaderc <input.hlsl> <entry> <profile> <output.cso>\n"
                "  profile: vs_4_0, ps_4_0, vs_5_0, ps_5_0, ...\n");
        return 2;
    }
    input_path = argv[1];
    output_path = argv[4];

    if (!read_file(input_path, &source))
    {
        fprintf(stderr, "brx-shaderc: cannot read %s\n", input_path);
        return 1;
    }
    /* vkd3d names the top-level file's data as NULL when it opens an include. */
    if (!remember(&includes, NULL, input_path))
    {
        fprintf(stderr, "brx-shaderc: out of memory\n");
        return 1;
    }

    preprocess_info.type = VKD3D_SHADER_STRUCTURE_TYPE_PREPROCESS_INFO;
    preprocess_info.pfn_open_include = open_include;
    preprocess_info.pfn_close_include = close_include;
    preprocess_info.include_context = &includes;

    hlsl_info.type = VKD3D_SHADER_STRUCTURE_TYPE_HLSL_SOURCE_INFO;
    hlsl_info.next = &preprocess_info;
    hlsl_info.entry_point = argv[2];
    hlsl_info.profile = argv[3];

    info.type = VKD3D_SHADER_STRUCTURE_TYPE_COMPILE_INFO;
    info.next = &hlsl_info;
    info.source = source;
    info.source_type = VKD3D_SHADER_SOURCE_HLSL;
    info.target_type = VKD3D_SHADER_TARGET_DXBC_TPF;
    info.log_level = VKD3D_SHADER_LOG_WARNING;
    info.source_name = input_path;

    /* With the log level at warning, messages can hold warnings even on success, so they are
       printed before ret is checked. */
    ret = vkd3d_shader_compile(&info, &output, &messages);
    if (messages && *messages)
        fputs(messages, stderr);
    vkd3d_shader_free_messages(messages);
    if (ret < 0)
    {
        fprintf(stderr, "brx-shaderc: compiling %s (%s, %s) failed (%d)\n",
                input_path, argv[2], argv[3], ret);
        return 1;
    }

    if (!(f = fopen(output_path, "wb")))
    {
        fprintf(stderr, "brx-shaderc: cannot write %s\n", output_path);
        vkd3d_shader_free_shader_code(&output);
        return 1;
    }
    /* Success requires both a full fwrite and a clean fclose, since buffered data can still fail
       to reach the disk at close. */
    written = fwrite(output.code, 1, output.size, f) == output.size;
    written = !fclose(f) && written;
    vkd3d_shader_free_shader_code(&output);
    if (!written)
    {
        fprintf(stderr, "brx-shaderc: cannot write %s\n", output_path);
        /* Removes the partial file so a failed run leaves no output behind. */
        remove(output_path);
        return 1;
    }
    return 0;
}
