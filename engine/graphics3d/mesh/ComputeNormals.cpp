/*
 * Computes smooth vertex normals. Each triangle that is not skipped adds its unit face normal into
 * a 16-byte-aligned sum per vertex. The normal is scaled by corner angle, by twice the triangle's
 * area, or by one. Each sum is normalised into normalsOut at the end. An out-of-range index stops
 * the loop before normalsOut is touched. MeshData::computeNormals copies the positions out and the
 * normals back.
 */
#include "engine/graphics3d/mesh/ComputeNormals.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include "engine/graphics3d/mesh/MeshData.h"

namespace brx
{
	namespace
	{
		constexpr uint32 SkippedCorner = 0xFFFFFFFFu;

		// Four floats with w kept 0, so one accumulator is one aligned vector.
		struct alignas(16) Vector
		{
			float x = 0.0f;
			float y = 0.0f;
			float z = 0.0f;
			float w = 0.0f;
		};

		Vector Load(const Float3& p)
		{
			return { p.x, p.y, p.z, 0.0f };
		}

		Vector operator-(const Vector& a, const Vector& b)
		{
			return { a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w };
		}

		Vector operator*(const Vector& a, const float s)
		{
			return { a.x * s, a.y * s, a.z * s, a.w * s };
		}

		Vector& operator+=(Vector& a, const Vector& b)
		{
			a.x += b.x;
			a.y += b.y;
			a.z += b.z;
			a.w += b.w;
			return a;
		}

		Vector Cross(const Vector& a, const Vector& b)
		{
			return { a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f };
		}

		float Dot(const Vector& a, const Vector& b)
		{
			return a.x * b.x + a.y * b.y + a.z * b.z;
		}

		float Length(const Vector& v)
		{
			return std::sqrt(Dot(v, v));
		}

		// An infinite length gives NaN, a zero length the zero vector.
		Vector Normalize(const Vector& v)
		{
			const float squared = Dot(v, v);
			if (squared == std::numeric_limits<float>::infinity())
			{
				const float nan = std::numeric_limits<float>::quiet_NaN();
				return { nan, nan, nan, nan };
			}
			const float length = std::sqrt(squared);
			if (length == 0.0f)
			{
				return {};
			}
			return { v.x / length, v.y / length, v.z / length, v.w / length };
		}

		// Polynomial arc cosine (error below 2e-8 over [-1, 1]); cheaper than the library's and
		// the same on every machine.
		float ArcCos(const float x)
		{
			const float a = std::fabs(x);
			const float root = std::sqrt(std::max(0.0f, 1.0f - a));
			const float poly = 1.5707963f + a * (-0.2145988f + a * (0.08897899f + a * (-0.050174303f
				+ a * (0.03089188f + a * (-0.017088126f + a * (0.00667009f + a * -0.0012624911f))))));
			const float result = root * poly;
			return x < 0.0f ? 3.1415927f - result : result;
		}

		float CornerAngle(const Vector& at, const Vector& a, const Vector& b)
		{
			// Rounding can push the dot product of two unit vectors just past ±1, hence the clamp.
			// A zero-length edge normalises to the zero vector, so that corner gets a weight of
			// pi/2.
			const float cosine = Dot(Normalize(a - at), Normalize(b - at));
			return ArcCos(std::min(1.0f, std::max(-1.0f, cosine)));
		}

		enum class Weighting
		{
			Angle,
			Area,
			Equal,
		};

		struct AlignedFree
		{
			void operator()(Vector* p) const
			{
				::operator delete[](p, std::align_val_t(alignof(Vector)));
			}
		};
	}

	int32 ComputeNormals(const uint32* indices, const uint32 faceCount, const Float3* positions, const uint32 vertexCount,
		const uint32 flags, Float3* normalsOut)
	{
		// 0xFFFFFFFF cannot be a vertex count, because that value marks a skipped corner.
		if (!indices || !positions || !normalsOut || faceCount == 0 || vertexCount == 0 || vertexCount == 0xFFFFFFFFu)
		{
			return NormalsResult::InvalidArgument;
		}
		// The limit keeps the index count, faceCount × 3, within 32 bits: 0x55555555 × 3 is
		// already 0xFFFFFFFF.
		if (faceCount >= 0x55555555u)
		{
			return NormalsResult::ArithmeticOverflow;
		}
		const Weighting weighting = (flags & NormalsFlag::ByArea) ? Weighting::Area
			: (flags & NormalsFlag::Equal) ? Weighting::Equal : Weighting::Angle;
		const bool reverse = (flags & NormalsFlag::ReverseWinding) != 0;

		// Each vertex needs 16 bytes. This test only matters where size_t is 32 bits.
		if (static_cast<uint64>(vertexCount) * sizeof(Vector) > std::numeric_limits<size_t>::max())
		{
			return NormalsResult::OutOfMemory;
		}
		const size_t bytes = static_cast<size_t>(vertexCount) * sizeof(Vector);
		std::unique_ptr<Vector, AlignedFree> sums(static_cast<Vector*>(::operator new[](bytes, std::align_val_t(alignof(Vector)), std::nothrow)));
		if (!sums)
		{
			return NormalsResult::OutOfMemory;
		}
		// The aligned allocation is not zeroed. Zeroing it lets a vertex that no face reaches
		// normalise to (0, 0, 0).
		std::memset(static_cast<void*>(sums.get()), 0, bytes);
		Vector* const acc = sums.get();

		for (uint32 f = 0; f < faceCount; ++f)
		{
			const uint32* const corner = indices + static_cast<size_t>(f) * 3;
			const uint32 i0 = corner[0];
			const uint32 i1 = corner[1];
			const uint32 i2 = corner[2];
			if (i0 == SkippedCorner || i1 == SkippedCorner || i2 == SkippedCorner)
			{
				continue;
			}
			if (i0 >= vertexCount || i1 >= vertexCount || i2 >= vertexCount)
			{
				return NormalsResult::Unexpected;
			}
			const Vector p0 = Load(positions[i0]);
			const Vector p1 = Load(positions[i1]);
			const Vector p2 = Load(positions[i2]);
			// A degenerate triangle gives a zero cross product, so its n is zero and it adds
			// nothing under any weighting.
			const Vector n = Normalize(Cross(p1 - p0, p2 - p0));
			switch (weighting)
			{
			case Weighting::Equal:
				acc[i0] += n;
				acc[i1] += n;
				acc[i2] += n;
				break;
			case Weighting::Angle:
				acc[i0] += n * CornerAngle(p0, p1, p2);
				acc[i1] += n * CornerAngle(p1, p2, p0);
				acc[i2] += n * CornerAngle(p2, p1, p0);
				break;
			case Weighting::Area:
				// All three cross products have the same length, twice the triangle's area, so
				// each corner gets the same weight.
				acc[i0] += n * Length(Cross(p1 - p0, p2 - p0));
				acc[i1] += n * Length(Cross(p2 - p1, p0 - p1));
				acc[i2] += n * Length(Cross(p0 - p2, p1 - p2));
				break;
			}
		}

		for (uint32 v = 0; v < vertexCount; ++v)
		{
			Vector n = Normalize(acc[v]);
			if (reverse)
			{
				// The flip happens after normalising, so a zero normal stays zero.
				n = n * -1.0f;
			}
			normalsOut[v] = Float3(n.x, n.y, n.z);
		}
		return NormalsResult::Ok;
	}

	bool MeshData::computeNormals()
	{
		// ComputeNormals takes a packed position array, but MeshVertex interleaves the normal and
		// texcoord, so the positions are copied out first.
		Array<Float3> positions(vertices.size());
		for (size_t i = 0; i < vertices.size(); ++i)
		{
			positions[i] = vertices[i].position;
		}
		Array<Float3> normals(vertices.size());
		// Integer division drops trailing indices: 7 indices give 2 faces. Fewer than 3 gives 0
		// faces, which ComputeNormals rejects.
		const uint32 faceCount = static_cast<uint32>(indices.size() / 3);
		if (ComputeNormals(indices.data(), faceCount, positions.data(), static_cast<uint32>(vertices.size()), NormalsFlag::ByAngle,
				normals.data()) != NormalsResult::Ok)
		{
			return false;
		}
		// The normals are written back only on success, so a failure leaves the vertices
		// untouched.
		for (size_t i = 0; i < vertices.size(); ++i)
		{
			vertices[i].normal = normals[i];
		}
		return true;
	}
}
